class ActionMap:
    """Key bindings of a screen: action name -> callable, for the contexts given.

    The stand-in's keymap names each key by its action ("ok", "back", "green", "0", ...), so a
    key press is the action of the same name in whatever context binds it."""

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

    def binds(self, action):
        return self.enabled and action in self.actions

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


def dispatch(screen, key):
    """Hands a key to the screen's key maps as the host does: lowest prio number first and, at
    equal priority, the map registered first that binds the key. Returns whether one took it."""
    maps = [m for m in screen.values() if isinstance(m, ActionMap)] if isinstance(screen, dict) else []
    for m in sorted(maps, key=lambda m: m.prio):   # stable: insertion order at equal prio
        if m.binds(key):
            context = next((c for c in m.contexts), "")
            return m.action(context, key)
    return False
