"""Drawing entries of multi-content list rows. Each keeps the keywords it was given, so that
what the row asks for (and what it leaves to the host's defaults) can be inspected."""
from enigma import eListboxPythonMultiContent


class MultiContentEntry:
    def __init__(self, type, args):
        self.type, self.args = type, args

    def __getattr__(self, name):
        try:
            return self.__dict__["args"][name]
        except KeyError:
            raise AttributeError(name) from None

    def __repr__(self):
        kind = "text" if self.type == eListboxPythonMultiContent.TYPE_TEXT else "pixmap"
        return "<%s %r>" % (kind, self.args)


def MultiContentEntryText(**kwargs):
    return MultiContentEntry(eListboxPythonMultiContent.TYPE_TEXT, kwargs)


def MultiContentEntryPixmapAlphaBlend(**kwargs):
    return MultiContentEntry(eListboxPythonMultiContent.TYPE_PIXMAP_ALPHABLEND, kwargs)
