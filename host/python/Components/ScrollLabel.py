from Components.GUIComponent import GUIComponent
from Components.Label import _text


class ScrollLabel(GUIComponent):
    def __init__(self, text=""):
        super().__init__()
        self.text = _text(text)
        self.page = 0

    def setText(self, text):
        self._act("setText")
        self.text = _text(text)
        self.page = 0

    def getText(self):
        return self.text

    def pageUp(self):
        self._act("pageUp")
        self.page = max(0, self.page - 1)

    def pageDown(self):
        self._act("pageDown")
        self.page += 1

    def lastPage(self):
        self._act("lastPage")
        self.page = -1          # the end of the text, wherever that falls
