"""The host's help menu over a screen's help list: one line per helped action.

ok answers the selected (key map, context, action), back answers None."""
from Components.ActionMap import ActionMap
from Screens.Screen import Screen
from Screens._rowchoice import RowChoice


class HelpMenu(RowChoice, Screen):
    def __init__(self, session, helplist):
        super().__init__(session)
        self.helplist = helplist
        # (key map, context, action, help text), in the order the maps registered them
        self.lines = [(amap, context, action, text)
                      for amap, context, actions in helplist for action, text in actions]
        self.selection = 0
        self["actions"] = ActionMap(["WizardActions"], {
            "ok": self.ok, "back": self.cancel, "up": self.up, "down": self.down}, -1)

    def rows(self):
        return self.lines

    def answer(self, row):
        return row[:3]
