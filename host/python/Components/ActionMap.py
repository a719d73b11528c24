"""Key maps of screens, and the host's keymap that turns a key into actions.

A key of the remote control gives an action only in the contexts that carry it: "ok" is "ok" in
OkCancelActions and WizardActions, the exit key ("back") is "back" in WizardActions and "cancel"
in OkCancelActions and MsgBoxActions. A key map takes a key only through a context it lists."""
_DIRECTIONS = {k: k for k in ("up", "down", "left", "right")}

# context -> {key: action}
KEYMAP = {
    "OkCancelActions": {"ok": "ok", "back": "cancel"},
    "MsgBoxActions": {"ok": "ok", "back": "cancel"},
    "WizardActions": dict(_DIRECTIONS, ok="ok", back="back"),
    "DirectionActions": dict(_DIRECTIONS),
    "ColorActions": {k: k for k in ("red", "green", "yellow", "blue")},
    "NumberActions": {str(n): str(n) for n in range(10)},
    "MenuActions": {"menu": "menu"},
    "EPGSelectActions": {"info": "info"},
    "InfobarActions": {},
}


class ActionMap:
    """Key bindings of a screen: action name -> callable, for the contexts given."""

    def __init__(self, contexts=None, actions=None, prio=0):
        self.contexts = contexts or []
        self.actions = actions or {}
        self.prio = prio
        self.enabled = True

    def setEnabled(self, enabled):
        self.enabled = bool(enabled)

    def setEnable(self):
        self.enabled = True

    def setDisable(self):
        self.enabled = False

    def lookup(self, key):
        """(context, action) through which this map takes `key`, or None."""
        if not self.enabled:
            return None
        for context in self.contexts:
            action = KEYMAP.get(context, {}).get(key)
            if action is not None and action in self.actions:
                return context, action
        return None

    def action(self, context, action):
        self.actions[action]()
        return True


class HelpableActionMap(ActionMap):
    """An ActionMap whose entries may carry a help text, (callable, text); the texts go to the
    owning screen's help list."""

    def __init__(self, parent, context, actions=None, prio=0):
        self.parent = parent
        self.help = {}
        plain = {}
        for key, value in (actions or {}).items():
            if isinstance(value, tuple):
                plain[key], self.help[key] = value
            else:
                plain[key] = value
        super().__init__([context], plain, prio)
        helplist = getattr(parent, "helpList", None)
        if helplist is not None:
            helplist.append((self, context, list(self.help.items())))


def key_maps(screen):
    """The screen's key maps in the order the host asks them: lowest prio number first and, at
    equal priority, the map registered first."""
    maps = [m for m in screen.values() if isinstance(m, ActionMap)] if isinstance(screen, dict) else []
    return sorted(maps, key=lambda m: m.prio)   # stable: insertion order at equal prio


def dispatch(screen, key):
    """Hands a key to the screen's key maps as the host does: the first of key_maps that takes
    the key. Returns whether one took it."""
    for m in key_maps(screen):
        found = m.lookup(key)
        if found is not None:
            return m.action(*found)
    return False
