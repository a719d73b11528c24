"""Stand-in of the makers' scroll-bar helper: it records each call for the tests."""

calls = []


def veltroSB(**kwargs):
    calls.append(kwargs)
