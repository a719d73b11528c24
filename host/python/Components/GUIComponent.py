class GUIComponent:
    """A widget: shown or hidden, attached to a screen's skin when the screen is laid out."""

    def __init__(self):
        self.visible = True
        self.instance = None

    def show(self):
        self.visible = True

    def hide(self):
        self.visible = False

    def setVisible(self, visible):
        self.visible = bool(visible)

    def onShow(self):
        """Called by the screen each time it is shown."""

    def onHide(self):
        """Called by the screen each time it is hidden."""
