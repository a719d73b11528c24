"""Stand-in of the host's element chain: sources feed converters, converters feed renderers.

A change travels downstream; while it does, reads of `cached` outputs are answered once per
change, so several renderers of one converter see one computation."""

CHANGED_DEFAULT, CHANGED_ALL, CHANGED_CLEAR, CHANGED_SPECIFIC, CHANGED_POLL = range(5)


def cached(f):
    name = f.__name__

    def wrapper(self):
        if self.cache is None:
            return f(self)
        if name not in self.cache:
            self.cache[name] = f(self)
        return self.cache[name]
    wrapper.__name__ = name
    return wrapper


class Element:
    CHANGED_DEFAULT, CHANGED_ALL, CHANGED_CLEAR, CHANGED_SPECIFIC, CHANGED_POLL = range(5)

    def __init__(self):
        self.downstream_elements = []
        self.source = None
        self.cache = None
        self.suspended = True

    def connectDownstream(self, downstream):
        self.downstream_elements.append(downstream)

    def connect(self, upstream):
        self.source = upstream
        upstream.connectDownstream(self)
        self.changed((CHANGED_DEFAULT,))

    def changed(self, what):
        self.cache = {}
        try:
            for d in list(self.downstream_elements):
                d.changed(what)
        finally:
            self.cache = None

    def execBegin(self):
        self.suspended = False
        self.doSuspend(False)

    def execEnd(self):
        self.suspended = True
        self.doSuspend(True)

    def doSuspend(self, suspended):
        pass
