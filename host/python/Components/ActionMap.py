class ActionMap:
    """Key bindings of a screen: action name -> callable, for the contexts given."""

    def __init__(self, contexts=None, actions=None, prio=0):
        self.contexts = contexts or []
        self.actions = actions or {}
        self.prio = prio
        self.enabled = True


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
