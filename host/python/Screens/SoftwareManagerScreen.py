"""Base of the stand-in's software-manager screens: shows nothing, back closes it."""
from Components.ActionMap import ActionMap
from Screens.Screen import Screen


class SoftwareManagerScreen(Screen):
    def __init__(self, session, *args, **kwargs):
        super().__init__(session)
        self.args, self.kwargs = args, kwargs
        self["actions"] = ActionMap(["OkCancelActions"], {"cancel": self.close}, -1)
