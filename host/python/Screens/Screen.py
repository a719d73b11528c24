import enigma


class Screen(dict):
    """A host screen: a registry of widgets by skin name, hook lists, a title and a help list.
    Once the session has closed it (`_closed`), neither it nor its widgets may act again."""

    def __init__(self, session, parent=None, enableHelp=False):
        super().__init__()
        self.session = session
        self.parent = parent
        self.enableHelp = enableHelp
        self.onLayoutFinish = []
        self.onShow = []
        self.onHide = []
        self.onClose = []
        self.helpList = []
        self.title = ""
        self.shown = False
        self._closed = False
        self.skinName = self.__class__.__name__

    def __setitem__(self, name, value):
        from Components.GUIComponent import GUIComponent
        if isinstance(value, GUIComponent):
            value._screen = self
        super().__setitem__(name, value)

    def setTitle(self, title):
        enigma._check_alive(self, "setTitle")
        self.title = title

    def getTitle(self):
        return self.title

    def show(self):
        self._setShown(True, "show")

    def hide(self):
        self._setShown(False, "hide")

    def _setShown(self, shown, what):
        """A change of visibility runs the screen's hooks for it, then tells each widget."""
        enigma._check_alive(self, what)
        if self.shown == shown:
            return
        self.shown = shown
        for fn in list(self.onShow if shown else self.onHide):
            fn()
        for widget in self._widgets():
            if shown:
                widget.onShow()
            else:
                widget.onHide()

    def _widgets(self):
        from Components.GUIComponent import GUIComponent
        return [v for v in list(self.values()) if isinstance(v, GUIComponent)]

    def createSummary(self):
        """The class of this screen's front-display screen; None: the host's default."""
        return None

    def close(self, *retval):
        closer = getattr(self.session, "close", None)
        if closer:
            closer(self, *retval)
