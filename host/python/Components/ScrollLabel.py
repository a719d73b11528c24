from Components.Label import Label


class ScrollLabel(Label):
    def __init__(self, text=""):
        super().__init__(text)
        self.page = 0

    def setText(self, text):
        super().setText(text)
        self.page = 0

    def pageUp(self):
        self._act("pageUp")
        self.page = max(0, self.page - 1)

    def pageDown(self):
        self._act("pageDown")
        self.page += 1

    def lastPage(self):
        self._act("lastPage")
        self.page = -1          # the end of the text, wherever that falls
