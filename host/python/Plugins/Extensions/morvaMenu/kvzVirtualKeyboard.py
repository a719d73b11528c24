"""The makers' on-screen keyboard: a title and a text being edited.

`type(chars)` and `erase()` are the letters and the delete key a user presses; ok answers the
text, back answers None."""
from Components.ActionMap import ActionMap
from Screens.Screen import Screen


class kvzVirtualKeyboard(Screen):
    def __init__(self, session, titulo="", texto=""):
        super().__init__(session)
        self.titulo = titulo
        self.text = texto
        self.setTitle(titulo)
        self["actions"] = ActionMap(["OkCancelActions"], {"ok": self.ok, "cancel": self.cancel}, -2)

    def type(self, chars):
        self.text += chars

    def erase(self, count=None):
        self.text = "" if count is None else self.text[:max(0, len(self.text) - count)]

    def ok(self):
        self.close(self.text)

    def cancel(self):
        self.close(None)
