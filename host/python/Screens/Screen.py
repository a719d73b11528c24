class Screen(dict):
    """A host screen: a registry of widgets by skin name, hook lists, a title and a help list."""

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
        self.skinName = self.__class__.__name__

    def setTitle(self, title):
        self.title = title

    def getTitle(self):
        return self.title

    def show(self):
        self.shown = True
        for fn in list(self.onShow):
            fn()
        for widget in self._widgets():
            widget.onShow()

    def hide(self):
        self.shown = False
        for fn in list(self.onHide):
            fn()
        for widget in self._widgets():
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
