"""Stand-in of the makers' box facts: creamodeloinfo records its calls (tests may set `fail`)."""

calls = []
fail = False


def creamodeloinfo():
    calls.append(())
    if fail:
        raise RuntimeError("no box facts")
