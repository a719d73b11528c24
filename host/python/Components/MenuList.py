from Components.GUIComponent import GUIComponent


class MenuList(GUIComponent):
    def __init__(self, list, enableWrapAround=False, content=None):
        super().__init__()
        self.list = list
        self.l = content() if content else None
        if self.l is not None:
            self.l.setList(list)
        self.onSelectionChanged = []
        self.index = 0
        self.enableWrapAround = enableWrapAround

    def setList(self, list):
        self.list = list
        if self.l is not None:
            self.l.setList(list)
        self.index = 0

    def getCurrent(self):
        return self.list[self.index] if 0 <= self.index < len(self.list) else None

    def getSelectionIndex(self):
        return self.index

    def moveToIndex(self, index):
        self.index = index
        for fn in list(self.onSelectionChanged):
            fn()
