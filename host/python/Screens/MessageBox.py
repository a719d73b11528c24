"""The host's message box: a text, a type, an optional time-out on the main loop's clock.

ok answers the selected choice (True for the boxes without choices), back answers False,
up/down/left/right move the choice of a yes/no box; a timed-out box answers its default."""
import enigma
from Components.ActionMap import ActionMap
from Components.Label import _text
from Screens.Screen import Screen


class MessageBox(Screen):
    TYPE_YESNO, TYPE_INFO, TYPE_WARNING, TYPE_ERROR = 0, 1, 2, 3

    def __init__(self, session, text, type=TYPE_YESNO, timeout=-1, close_on_any_key=False,
                 default=True, enable_input=True, msgBoxID=None, picon=None, simple=False,
                 list=None, timeout_default=None, title=None):
        super().__init__(session)
        self.text, self.type, self.timeout, self.default = _text(text), type, timeout, default
        self.timeout_default = timeout_default
        if title:
            self.setTitle(title)
        if list:
            self.list = [tuple(c) for c in list]
        elif type == self.TYPE_YESNO:
            self.list = [(_("Yes"), True), (_("No"), False)]
        else:
            self.list = []
        self.selection = 0 if default or len(self.list) < 2 else 1
        self.answered = False
        if enable_input:
            self["actions"] = ActionMap(["MsgBoxActions", "DirectionActions"], {
                "ok": self.ok, "cancel": self.cancel, "up": self.up, "down": self.down,
                "left": self.up, "right": self.down}, -1)
        self.timer = enigma.eTimer()
        self.timer.callback.append(self.timeoutCallback)
        if timeout and timeout > 0:
            self.timer.start(int(timeout) * 1000, True)
        self.onClose.append(self.timer.stop)

    def selected(self):
        return self.list[self.selection][1] if self.list else True

    def up(self):
        if self.list:
            self.selection = max(0, self.selection - 1)

    def down(self):
        if self.list:
            self.selection = min(len(self.list) - 1, self.selection + 1)

    def _answer(self, value):
        if not self.answered:       # one answer, even when a key and the time-out meet
            self.answered = True
            self.timer.stop()
            self.close(value)

    def ok(self):
        self._answer(self.selected())

    def cancel(self):
        self._answer(False)

    def timeoutCallback(self):
        if self.timeout_default is not None:
            self._answer(self.timeout_default)
        elif self.list:
            self._answer(self.list[0 if self.default else min(1, len(self.list) - 1)][1])
        else:
            self._answer(True)
