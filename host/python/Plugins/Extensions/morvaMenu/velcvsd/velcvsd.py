"""Stand-in of the makers' skin-variables helper: definevars records its calls."""

calls = []


def definevars():
    calls.append(())
