"""Stand-in of the host's language registry. Tests set `language.lang` before importing.

Like the host, activating a language points the message catalogues at it (LANGUAGE)."""
import os


class Language:
    def __init__(self):
        self.lang = "en_EN"

    @property
    def lang(self):
        return self._lang

    @lang.setter
    def lang(self, code):
        self._lang = code
        os.environ["LANGUAGE"] = code

    def getLanguage(self):
        return self._lang


language = Language()
