from Components.GUIComponent import GUIComponent


class ScrollLabel(GUIComponent):
    def __init__(self, text=""):
        super().__init__()
        self.text = text
        self.page = 0

    def setText(self, text):
        self.text = text
        self.page = 0

    def getText(self):
        return self.text

    def pageUp(self):
        self.page = max(0, self.page - 1)

    def pageDown(self):
        self.page += 1

    def lastPage(self):
        self.page = -1          # the end of the text, wherever that falls
