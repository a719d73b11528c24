"""The host's choice box: a titled list of (text, value) rows with optional shortcut keys.

ok answers the selected row, a row's shortcut key answers that row, back answers None."""
from Components.ActionMap import ActionMap
from Screens.Screen import Screen
from Screens._rowchoice import RowChoice


class ChoiceBox(RowChoice, Screen):
    def __init__(self, session, title="", list=None, keys=None, selection=0, skin_name=None,
                 text="", reorderConfig="", windowTitle=None, var="", callbackList=None):
        super().__init__(session)
        self.list = [tuple(row) for row in (list or [])]
        self.keys = [k for k in (keys or [])]
        self.selection = selection if 0 <= selection < len(self.list) else 0
        self.text = text
        self.setTitle(windowTitle or title or _("Input"))
        actions = {"ok": self.ok, "back": self.cancel, "up": self.up, "down": self.down}
        for key in self.keys:
            if key and key not in actions:
                actions[key] = lambda key=key: self.goKey(key)
        self["actions"] = ActionMap(["WizardActions", "DirectionActions", "ColorActions",
                                     "NumberActions"], actions, -1)

    def rows(self):
        return self.list

    def answer(self, row):
        return row

    def goKey(self, key):
        self.selection = self.keys.index(key)
        self.ok()
