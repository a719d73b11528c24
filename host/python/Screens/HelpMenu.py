from Screens.Screen import Screen


class HelpMenu(Screen):
    def __init__(self, session, helplist):
        super().__init__(session)
        self.helplist = helplist
