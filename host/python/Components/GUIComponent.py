import enigma


class GUIComponent:
    """A widget: shown or hidden, attached to a screen's skin when the screen is laid out. Once
    its screen has closed, any change to it is a fault."""

    def __init__(self):
        self.visible = True
        self.instance = None
        self._screen = None         # set when a screen registers the widget

    def _act(self, what):
        enigma._check_alive(self, what)

    def show(self):
        self._act("show")
        self.visible = True

    def hide(self):
        self._act("hide")
        self.visible = False

    def setVisible(self, visible):
        self._act("setVisible")
        self.visible = bool(visible)

    def onShow(self):
        """Called by the screen each time it is shown."""

    def onHide(self):
        """Called by the screen each time it is hidden."""
