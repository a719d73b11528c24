from Components.GUIComponent import GUIComponent


def _text(value):
    # The host's widgets hold text only; anything else fails where it is handed over.
    if not isinstance(value, str):
        raise TypeError("a text is needed, not %s" % type(value).__name__)
    return value


class Label(GUIComponent):
    def __init__(self, text=""):
        super().__init__()
        self.text = _text(text)

    def setText(self, text):
        self._act("setText")
        self.text = _text(text)

    def getText(self):
        return self.text
