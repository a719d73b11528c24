class ActionMap:
    def __init__(self, contexts=None, actions=None, prio=0):
        self.contexts = contexts or []
        self.actions = actions or {}
        self.prio = prio
        self.enabled = True


class HelpableActionMap(ActionMap):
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
