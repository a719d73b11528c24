"""Stand-in of the makers' scroll-bar helper: it records each call for the tests and, as the
makers' bar does, shows the bar's two arrow pictures."""

calls = []


def veltroSB(**kwargs):
    calls.append(kwargs)
    screen, barra = kwargs.get("objectoself"), kwargs.get("barra")
    for suffix in ("_arr", "_abj"):
        widget = screen.get(barra + suffix) if screen is not None and barra else None
        if widget is not None:
            widget.show()
