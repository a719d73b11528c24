from Screens.Screen import Screen


class MessageBox(Screen):
    TYPE_YESNO, TYPE_INFO, TYPE_WARNING, TYPE_ERROR = 0, 1, 2, 3

    def __init__(self, session, text, type=TYPE_YESNO, timeout=-1, close_on_any_key=False,
                 default=True, enable_input=True, msgBoxID=None, picon=None, simple=False,
                 list=None, timeout_default=None, title=None):
        super().__init__(session)
        self.text, self.type, self.timeout, self.default = text, type, timeout, default
        if title:
            self.setTitle(title)
