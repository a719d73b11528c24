"""Stand-in of the host's picon renderer: only the folder where it last found a picon."""

lastPiconPath = None
