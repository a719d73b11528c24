"""Stand-in of the host's plug-in descriptor."""


class PluginDescriptor:
    WHERE_EXTENSIONSMENU = 1
    WHERE_MAINMENU = 2
    WHERE_PLUGINMENU = 3
    WHERE_MOVIELIST = 4
    WHERE_MENU = 5
    WHERE_NETWORKSETUP = 6
    WHERE_EVENTINFO = 7
    WHERE_AUTOSTART = 8
    WHERE_SESSIONSTART = 9
    WHERE_WIZARD = 10
    WHERE_SOFTWAREMANAGER = 11

    def __init__(self, name="Plugin", where=None, description="", icon=None, fnc=None,
                 wakeupfnc=None, needsRestart=None, internal=False, weight=0):
        self.name = name
        self.where = where if isinstance(where, list) else ([] if where is None else [where])
        self.description = description
        self.icon = icon
        self.fnc = fnc
        self.wakeupfnc = wakeupfnc
        self.needsRestart = needsRestart
        self.internal = internal
        self.weight = weight

    def __call__(self, *args, **kwargs):
        if callable(self.fnc):
            return self.fnc(*args, **kwargs)

    def __eq__(self, other):
        return isinstance(other, PluginDescriptor) and vars(self) == vars(other)

    __hash__ = object.__hash__

    def __repr__(self):
        return "PluginDescriptor(%r)" % vars(self)
