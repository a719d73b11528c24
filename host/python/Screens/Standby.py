"""The host's GUI restart / shutdown screen; the stand-in only keeps what was asked."""
from Screens.Screen import Screen


class TryQuitMainloop(Screen):
    def __init__(self, session, retvalue=1, timeout=-1, default_yes=True):
        super().__init__(session)
        self.retvalue = retvalue
