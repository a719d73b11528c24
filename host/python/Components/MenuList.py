import enigma
from Components.GUIComponent import GUIComponent


class MenuList(GUIComponent):
    """A list widget; its entries stay inspectable in `list` (and in `l.items` for a content)."""

    page_size = 10      # rows that fit the widget; page moves go this far

    def __init__(self, list, enableWrapAround=False, content=None):
        super().__init__()
        self.list = list
        self.l = content() if content else None
        if self.l is not None:
            self.l.setList(list)
        self.onSelectionChanged = []
        self.index = 0
        self.enableWrapAround = enableWrapAround
        self.selection_enabled = True

    def setList(self, list):
        # The host's list keeps its index on new entries, moved back inside them when they are
        # fewer, and reports the selection as changed.
        self._act("setList")
        self.list = list
        if self.l is not None:
            self.l.setList(list)
        self.index = max(0, min(self.index, len(list) - 1))
        self._changed()

    def selectionEnabled(self, enabled):
        self._act("selectionEnabled")
        self.selection_enabled = bool(enabled)

    def getCurrent(self):
        return self.list[self.index] if 0 <= self.index < len(self.list) else None

    def getSelectionIndex(self):
        return self.index

    def moveToIndex(self, index):
        self._act("moveToIndex")
        self.index = index
        self._changed()

    def _changed(self):
        enigma._call_back(self.onSelectionChanged, what="selection change")

    def _move(self, step, wrap):
        if not self.list:
            return
        last = len(self.list) - 1
        target = self.index + step
        if target < 0:
            target = last if wrap and self.index == 0 else 0
        elif target > last:
            target = 0 if wrap and self.index == last else last
        self.moveToIndex(target)

    def up(self):
        self._move(-1, self.enableWrapAround)

    def down(self):
        self._move(1, self.enableWrapAround)

    def pageUp(self):
        self._move(-self.page_size, False)

    def pageDown(self):
        self._move(self.page_size, False)
