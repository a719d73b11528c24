class Screen(dict):
    """A host screen: a registry of widgets by skin name, hook lists and a title."""

    def __init__(self, session, parent=None, enableHelp=False):
        super().__init__()
        self.session = session
        self.parent = parent
        self.enableHelp = enableHelp
        self.onLayoutFinish = []
        self.onShow = []
        self.onHide = []
        self.onClose = []
        self.title = ""
        self.skinName = self.__class__.__name__

    def setTitle(self, title):
        self.title = title

    def getTitle(self):
        return self.title

    def close(self, *retval):
        closer = getattr(self.session, "close", None)
        if closer:
            closer(self, *retval)
