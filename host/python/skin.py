"""Stand-in of the host's skin module: the colour parser that screens use at run time."""
from enigma import gRGB


class SkinError(Exception):
    pass


colorNames = {}         # named colours of the active skin; the stand-in's skin defines none


def parseColor(s):
    if not s.startswith("#"):
        try:
            return colorNames[s]
        except KeyError:
            raise SkinError("color '%s' must be #aarrggbb or valid named color" % s) from None
    try:
        return gRGB(int(s[1:], 16))
    except ValueError:
        raise SkinError("color '%s' must be #aarrggbb or valid named color" % s) from None
