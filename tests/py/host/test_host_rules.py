"""The stand-in host keeps the receiver's rules: notifications, keys by context, list selection,
showing, closed screens and text-only widgets. A leniency here would hide a module's fault."""
import time

import pytest

import enigma
import Tools.Notifications as Notifications
from Components.ActionMap import ActionMap
from Components.Label import Label
from Components.MenuList import MenuList
from Components.ScrollLabel import ScrollLabel
from Screens.MessageBox import MessageBox
from Screens.Screen import Screen
from StartEnigma import Session
from support import pump


class Probe(Screen):
    """A screen that records what it is made to do."""

    def __init__(self, session, contexts=(), action=None):
        super().__init__(session)
        self.calls = []
        self["label"] = Label("")
        if action:
            self["actions"] = ActionMap(list(contexts), {action: lambda: self.calls.append(action)}, -1)
        self.timer = enigma.eTimer()
        self.timer.callback.append(self.tick)
        self.container = enigma.eConsoleAppContainer()
        self.container.appClosed.append(self.ended)
        self.onShow.append(lambda: self.calls.append("shown"))

    def tick(self):
        self.calls.append("tick")

    def ended(self, code):
        self.calls.append(("ended", code))


@pytest.fixture
def session():
    return Session()


def test_adding_a_notification_never_replaces_one(session):
    Notifications.AddNotificationWithID("bar", Probe)
    Notifications.AddNotificationWithID("bar", Probe)
    assert len(Notifications.pending) == 2
    Notifications.RemovePopup("bar")
    assert Notifications.pending == []

    Notifications.session = session
    for _ in range(2):
        Notifications.AddNotificationWithID("bar", Probe)
    enigma.mainloop.idle()
    first, second = [s for s, _ in session.dialog_stack]
    Notifications.RemovePopup("bar")
    enigma.mainloop.idle()
    assert [s for s, _ in session.dialog_stack] == [first] and second._closed


@pytest.mark.parametrize("contexts,action,key,taken", [
    (["ColorActions"], "ok", "ok", False),
    (["OkCancelActions"], "ok", "ok", True),
    (["WizardActions"], "ok", "ok", True),
    (["OkCancelActions"], "cancel", "back", True),     # the exit key is "cancel" there
    (["OkCancelActions"], "back", "back", False),
    (["MsgBoxActions"], "cancel", "back", True),
    (["WizardActions"], "back", "back", True),
    (["DirectionActions"], "left", "left", True),
    (["NumberActions"], "green", "green", False),
    (["ColorActions"], "green", "green", True),
    (["NumberActions"], "7", "7", True),
    (["ColorActions", "MenuActions"], "menu", "menu", True),
    (["InfobarActions"], "info", "info", False),
    (["EPGSelectActions"], "info", "info", True),
])
def test_a_key_map_takes_a_key_only_through_a_context_it_lists(session, contexts, action, key, taken):
    screen = session.open(Probe, contexts, action)
    assert session.press(key) is taken
    assert screen.calls == ["shown"] + ([action] if taken else [])


def test_a_map_that_cannot_take_a_key_leaves_it_to_the_next(session):
    screen = session.open(Probe)
    screen["first"] = ActionMap(["NumberActions"], {"yellow": lambda: screen.calls.append("first")}, -2)
    screen["second"] = ActionMap(["ColorActions"], {"yellow": lambda: screen.calls.append("second")}, -2)
    screen["third"] = ActionMap(["ColorActions"], {"yellow": lambda: screen.calls.append("third")}, -2)
    assert session.press("yellow") and screen.calls == ["shown", "second"]


@pytest.mark.parametrize("index,rows,kept", [(3, 5, 3), (3, 4, 3), (3, 2, 1), (3, 0, 0), (0, 6, 0)])
def test_new_list_entries_keep_the_index_inside_them_and_report_it(index, rows, kept):
    menu = MenuList(list(range(6)))
    menu.moveToIndex(index)
    seen = []
    menu.onSelectionChanged.append(lambda: seen.append(menu.getSelectionIndex()))
    menu.setList(list(range(rows)))
    assert (menu.getSelectionIndex(), seen) == (kept, [kept])


def test_showing_a_shown_screen_does_nothing(session):
    screen = session.open(Probe)
    screen.show()
    assert screen.calls == ["shown"]
    screen.hide()
    screen.show()
    assert screen.calls == ["shown", "shown"]


def _timer(screen):
    screen.timer.start(1000, True)
    return lambda: enigma.mainloop.advance(1000)


def _console(screen):
    # the command ends only when told, after its screen has closed
    assert screen.container.execute("while [ ! -e /tmp/go ]; do sleep 0.01; done") == 0

    def turn():
        open("/tmp/go", "w").close()
        pump()
    return turn


def _label(screen):
    return lambda: screen["label"].setText("late")


def _title(screen):
    return lambda: screen.setTitle("late")


@pytest.mark.parametrize("arm", [_timer, _console, _label, _title], ids=["timer", "console", "label", "title"])
def test_a_closed_screen_that_acts_fails_the_test(session, arm):
    screen = session.open(Probe)
    act = arm(screen)
    screen.close()
    enigma.mainloop.idle()
    try:
        act()
    except enigma.ClosedScreenError:
        pass                                           # a module may catch it: the fault stays
    assert len(enigma._faults) == 1 and "Probe" in enigma._faults[0]
    assert screen.calls == ["shown"]
    enigma._faults.clear()


def test_a_closed_screen_whose_timer_was_stopped_is_no_fault(session):
    screen = session.open(Probe)
    screen.timer.start(1000, True)
    screen.onClose.append(screen.timer.stop)
    screen.close()
    enigma.mainloop.advance(2000)
    assert screen._closed and enigma._faults == [] and screen.calls == ["shown"]


@pytest.mark.parametrize("make", [
    lambda s: Label(5),
    lambda s: Label("").setText(None),
    lambda s: ScrollLabel(b"text"),
    lambda s: ScrollLabel("").setText(["text"]),
    lambda s: s.open(MessageBox, 42, MessageBox.TYPE_INFO),
], ids=["Label", "Label.setText", "ScrollLabel", "ScrollLabel.setText", "MessageBox"])
def test_widgets_and_boxes_take_text_only(session, make):
    with pytest.raises(TypeError):
        make(session)
    assert session.dialog_stack == []


class Covering(Probe):
    """A probe that opens another probe over itself while it is laid out."""

    def __init__(self, session):
        super().__init__(session)
        self.onLayoutFinish.append(lambda: session.open(Probe))


@pytest.mark.parametrize("make,hidden_before,shows_again", [
    (lambda s: s.open(Probe), False, True),
    (lambda s: s.open(Probe), True, False),             # it had hidden itself: it stays hidden
    (lambda s: s.open(Covering), False, True),          # covered before its first show: shown on return
], ids=["shown", "hidden by itself", "covered while laid out"])
def test_a_screen_below_hides_and_shows_again_on_return(session, make, hidden_before, shows_again):
    below = make(session)
    answers = []
    if hidden_before:
        below.hide()
    if type(below) is Covering:
        assert not below.shown and below.calls == []
        session.current_dialog.close()
        enigma.mainloop.idle()
    calls = list(below.calls)
    top = session.openWithCallback(lambda *r: answers.append((below.shown, r)), Probe)
    assert top.shown and not below.shown and below.calls == calls
    top.close(5)
    enigma.mainloop.idle()
    assert below.shown is shows_again and session.current_dialog is below
    assert below.calls == calls + (["shown"] if shows_again else [])
    assert answers == [(shows_again, (5,))]             # shown again before the answer arrives


def test_only_a_return_to_the_top_shows_a_screen_again(session):
    first = session.open(Probe)
    second = session.open(Probe)
    second.close()
    third = session.open(Probe)                         # opened before the close has happened
    enigma.mainloop.idle()
    assert [s for s, _ in session.dialog_stack] == [first, third] and not first.shown and third.shown
    third.close()
    enigma.mainloop.idle()
    assert first.shown and first.calls == ["shown", "shown"]


def test_the_picture_decoder_reports_on_a_later_turn():
    path = "/tmp/p.png"
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR" + (40).to_bytes(4, "big") + (20).to_bytes(4, "big"))
    decoder, heard = enigma.ePicLoad(), []
    decoder.PictureData.append(heard.append)
    decoder.setPara((10, 10, 1, 1, 0, 0, "#00000000"))
    assert decoder.startDecode(path) == 0
    enigma.mainloop.idle()
    assert heard == [] and decoder.getData() is None   # the decoder thread is still at work
    enigma.mainloop.advance(enigma.ePicLoad.DECODE_MS)
    assert heard == ["%s\n40\n20" % path] and decoder.getData().size().width() == 10


def test_the_wall_clock_can_be_set_while_the_loop_clock_runs_on(session):
    loop, clock = enigma.mainloop, enigma.virtual_time
    screen = session.open(Probe)
    screen.timer.start(1000, True)
    loop.set_time(clock.time() - 24 * 365 * 86400)       # a receiver without a battery clock
    start_wall, start_mono = clock.time(), clock.monotonic()
    loop.set_time(start_wall + 24 * 365 * 86400)         # set from the broadcast, 24 years on
    assert clock.localtime().tm_year - time.localtime(start_wall).tm_year in (23, 24)
    assert clock.strftime("%Y") == str(clock.localtime().tm_year)
    loop.advance(1000)
    assert screen.calls == ["shown", "tick"] and clock.monotonic() - start_mono == 1.0
    loop.set_time(0)                                     # and back
    assert clock.time() == 0 and clock.monotonic() - start_mono == 1.0
    assert clock.strptime is time.strptime               # the rest is the real module's
