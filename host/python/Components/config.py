"""Stand-in of the host's configuration tree."""


class ConfigElement:
    def __init__(self, default):
        self.default = default
        self.value = default
        self.saved = 0

    def save(self):
        self.saved += 1
        self.saved_value = self.value

    def getValue(self):
        return self.value

    def setValue(self, value):
        self.value = value


class ConfigSelection(ConfigElement):
    def __init__(self, choices, default=None):
        self.choices = [c if isinstance(c, tuple) else (c, c) for c in choices]
        super().__init__(default if default is not None else self.choices[0][0])

    def getText(self):
        return dict(self.choices).get(self.value, self.value)


class ConfigYesNo(ConfigElement):
    def __init__(self, default=False):
        super().__init__(bool(default))


class ConfigText(ConfigElement):
    def __init__(self, default="", fixed_size=True, visible_width=False):
        super().__init__(default)


class ConfigDirectory(ConfigText):
    pass


class ConfigInteger(ConfigElement):
    def __init__(self, default=0, limits=(0, 9999)):
        super().__init__(int(default))
        self.limits = limits


class ConfigSubsection:
    """Keys are plain attributes; reading one that nobody defined raises AttributeError."""

    def save(self):
        for item in list(vars(self).values()):
            if hasattr(item, "save"):
                item.save()


config = ConfigSubsection()
config.misc = ConfigSubsection()
config.plugins = ConfigSubsection()
config.epg = ConfigSubsection()
config.misc.picon_path = ConfigDirectory(default="/usr/share/enigma2/picon/")
config.misc.epgcachepath = ConfigDirectory(default="/etc/enigma2/")
config.epg.maxdays = ConfigInteger(default=7, limits=(1, 28))
