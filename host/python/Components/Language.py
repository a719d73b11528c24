"""Stand-in of the host's language registry. Tests set `language.lang` before importing."""


class Language:
    def __init__(self):
        self.lang = "en_EN"

    def getLanguage(self):
        return self.lang


language = Language()
