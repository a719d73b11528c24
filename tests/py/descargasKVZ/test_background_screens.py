"""The notification bar (its slides, timing and ways out, its summary) and the update dialog,
driven by key presses on the virtual clock."""
import textwrap

import pytest

import enigma
import Tools.Notifications as Notifications
from support import skins_at_import

INFO, STAMP = "/usr/bin/Veltro.info", "/etc/updates.txt"
STORED, PENDING = "05-03-2024 17:42:09", "06-03-2024 08:00:00"
HEADER = "New veltro updates found!! / Press [OK] to go download manager"
UPDATES = textwrap.dedent("""\
    *Plugins
    Alpha plugin updated to version 2.1 (fixes)
    Beta tool
    ------------
    abc
    **Skins**
    Skin blue HD
""")
CATALOGUE = (".categorias:|:\n.id:|:7:|:.nombre:|:Skins:|:.numero:|:3:|:\n:|:.categoriasfin:|:\n"
             "\ncategoriasfin2:|:\n[*ok*]")


def armed(timer):
    return timer._interval // 1000 if timer is not None and timer.isActive() else None


@pytest.fixture
def env(kvz, server, monkeypatch):
    from StartEnigma import Session
    monkeypatch.setattr(kvz.config.misc.morvaupdates, "value", "1")
    monkeypatch.setattr(kvz.config.misc.veltroupdatesinfo, "value", False)
    server.route("datosg.php", CATALOGUE)
    # The browser's own news request: nothing newer than what is stored.
    server.route("updates.php", "News.lastupdate[*%s*]\n[*ok*]" % STORED)
    with open(INFO, "w") as f:
        f.write("model\n")
    with open(STAMP, "w") as f:
        f.write(STORED)
    session = Session()
    Notifications.session = session
    kvz.textoch = UPDATES
    kvz.actualizarTXT = PENDING
    heard = []
    kvz.updates_event.append(heard.append)
    yield kvz, session, heard


def open_bar(kvz, session):
    kvz.mostrarNotificacion()
    enigma.mainloop.idle()
    bar = session.current_dialog
    assert type(bar) is kvz.chkUpdatesTira
    return bar


def shown(bar):
    return bar["UpdatesTXT"].text, bar["rinfo"].text


def closings(session, screen):
    return [c for c in session.closed if c[0] is screen]


def test_slides_roll_twice_then_the_bar_closes_and_returns_an_hour_later(env):
    kvz, session, heard = env
    bar = open_bar(kvz, session)
    assert bar.lista == [HEADER, "[*Plugins*] Alpha plugin updated to version 2.1 (fixes)", "Beta tool",
                         "[**] Skin blue HD"]
    assert bar.getTitle() == "New veltro updates found!!" and session.skin_errors == []
    assert (bar["ico_descarga"].visible, bar["ico_kvz"].visible) == (True, False)
    seen, last = [], None
    for second in range(80):
        if bar in [s for s, _ in session.dialog_stack] and shown(bar) != last:
            last = shown(bar)
            seen.append((second,) + last)
        enigma.mainloop.advance(1000)
    slide0 = (HEADER, "Downloads")
    cycle = [slide0, ("Alpha plugin updated to version 2.1 (fixes)", "Plugins"), ("Beta tool", "Plugins"),
             ("Skin blue HD", "")]
    # 8 s for the header, then characters / 8 + 6: 11, 7 and 7 s; a cycle takes 33 s.
    times = [0, 8, 19, 26]
    want = [(t,) + s for t, s in zip(times, cycle)] + [(t + 33,) + s for t, s in zip(times, cycle)]
    want.append((66,) + slide0)
    assert seen == want
    assert len(closings(session, bar)) == 1 and session.current_dialog is None
    assert bar.contavuelta == 2 and armed(kvz.TimerGoUpdates) == 3600 and heard == []
    enigma.mainloop.advance(3600 * 1000 - 80 * 1000 + 69 * 1000)   # an hour after the close at 69 s
    again = session.current_dialog
    assert type(again) is kvz.chkUpdatesTira and again is not bar and again.lista == bar.lista


def test_keys_step_by_hand_and_cancel_a_pending_close(env):
    kvz, session, heard = env
    bar = open_bar(kvz, session)
    session.press("left")                              # slide 0 back to the last slide
    assert shown(bar) == ("Skin blue HD", "") and bar.afeed == 3
    assert (bar["ico_descarga"].visible, bar["ico_kvz"].visible) == (False, True)
    session.press("up")                                # last forward to slide 0: no cycle counted
    assert shown(bar) == (HEADER, "Downloads") and bar.contavuelta == 0
    session.press("right")
    session.press("down")
    assert bar.afeed == 0 and armed(bar.timerRoll) == 8   # slide 0 stays 8 s, also by hand
    bar.contavuelta = 1
    bar.afeed = 3
    bar.timerfeeds()                                   # the wrap that ends the second cycle
    assert armed(bar.timerClose) == 3
    enigma.mainloop.advance(2000)
    session.press("right")                             # a step by hand cancels the close
    assert not bar.timerClose.isActive()
    enigma.mainloop.advance(24 * 1000)                 # slides 1 to 3: 11 + 7 + 7 s
    assert session.current_dialog is bar and not bar.timerClose.isActive()
    enigma.mainloop.advance(1000)                      # the next automatic wrap arms it again
    assert bar.afeed == 0 and armed(bar.timerClose) == 3 and bar.contavuelta == 3
    enigma.mainloop.advance(3000)
    assert session.current_dialog is None and armed(kvz.TimerGoUpdates) == 3600


def test_a_bar_replaced_by_the_next_one_never_acts_again(env):
    kvz, session, heard = env
    old = open_bar(kvz, session)
    enigma.mainloop.advance(10 * 1000)
    new = open_bar(kvz, session)                       # the old bar goes through RemovePopup
    assert new is not old and closings(session, old) == [(old, ())]
    assert not any(t.isActive() for t in (old.timerRoll, old.timerClose, old.timerBlink))
    enigma.mainloop.advance(80 * 1000)                 # the new bar rolls twice and closes itself
    assert session.dialog_stack == [] and len(closings(session, new)) == 1
    assert len(closings(session, old)) == 1 and armed(kvz.TimerGoUpdates) == 3600


@pytest.mark.parametrize("case,key,presses,mirar,go,listeners,stored", [
    ("menu", "1", ["menu"], None, None, [], STORED),
    ("exit, Yes", "1", ["back", "ok"], None, 7200, [], STORED),
    ("exit, no answer for 6 s", "1", ["back", 6], None, 7200, [], STORED),
    ("exit, No", "1", ["back", "down", "ok"], 43200, None, [False, True], PENDING),
    ("exit, key 2", "2", ["back"], None, None, [], STORED),
    ("exit, key 0", "0", ["back"], None, None, [], STORED),
])
def test_ways_out(env, case, key, presses, mirar, go, listeners, stored):
    kvz, session, heard = env
    bar = open_bar(kvz, session)
    kvz.config.misc.morvaupdates.value = key
    for p in presses:
        if isinstance(p, int):
            enigma.mainloop.advance(p * 1000)
        else:
            session.press(p)
        if p == "back" and key == "1":
            # The question is on top; the bar waits below it with its timers stopped.
            question = session.current_dialog
            assert question is not bar and question.getTitle() == "veltro Downloads"
            assert question.timeout == 6 and question.default is True
            assert "Want to remember this notice later?" in question.text
            assert [s for s, _ in session.dialog_stack] == [bar, question] and closings(session, bar) == []
            assert not any(t.isActive() for t in (bar.timerRoll, bar.timerClose, bar.timerBlink))
    enigma.mainloop.idle()
    assert session.dialog_stack == [] and len(closings(session, bar)) == 1
    assert (armed(kvz.TimerMirar), armed(kvz.TimerGoUpdates)) == (mirar, go)
    assert heard == listeners
    with open(STAMP) as f:
        assert f.read() == stored
    bar.cerrar()                                       # a second close does nothing
    enigma.mainloop.idle()
    assert len(closings(session, bar)) == 1


@pytest.mark.parametrize("key,mirar", [("1", 43200), ("0", None)])
def test_ok_opens_the_browser_and_the_bar_closes_when_it_returns(env, key, mirar):
    kvz, session, heard = env
    bar = open_bar(kvz, session)
    kvz.config.misc.morvaupdates.value = key
    kvz.retardaabrir(180)
    session.press("ok")
    browser = session.current_dialog
    assert type(browser) is kvz.descargasKVZ and kvz.globalsession is browser
    assert not bar.timerRoll.isActive() and not bar.timerClose.isActive()
    assert not kvz.TimerGoUpdates.isActive()            # the browser stopped the module timers
    assert (bar["ico_descarga"].visible, bar["ico_kvz"].visible) == (False, True)
    session.press("back")                              # "Do you want to exit?" -> Yes
    session.press("ok")
    enigma.mainloop.idle()
    assert session.dialog_stack == [] and len(closings(session, bar)) == 1
    assert armed(kvz.TimerMirar) == mirar


def test_summary_is_the_hosts_simple_summary(env):
    kvz, session, heard = env
    bar = open_bar(kvz, session)
    assert type(bar.summary) is kvz.chkUpdatesTiraSummary
    assert bar.summary.skinName == "SimpleSummary" and bar.summary.parent is bar


# ---- the update dialog ----

@pytest.mark.parametrize("key", ["red", "back", "left", "right", "info", "ok"])
@pytest.mark.parametrize("pending,morva", [(PENDING, "1"), (None, "0")])
def test_dialog_closing_keys(env, key, pending, morva):
    kvz, session, heard = env
    kvz.actualizarTXT = pending
    kvz.config.misc.morvaupdates.value = morva
    dialog = session.open(kvz.chkUpdates)
    session.press(key)
    assert session.dialog_stack == [] and closings(session, dialog) == [(dialog, ())]
    assert armed(kvz.TimerMirar) == 43200              # whatever the key holds
    with open(STAMP) as f:
        assert f.read() == (pending or STORED)
    assert heard == ([False] if pending else [])


def test_dialog_text_paging_and_green(env):
    kvz, session, heard = env
    dialog = session.open(kvz.chkUpdates)
    kvz.textoch = "changed by a later check"
    assert dialog["respuesta"].text == UPDATES + " " and dialog["key_green"].text == "Open veltro Download Manager"
    assert dialog.getTitle() == "" and "New updates!" in kvz.chkUpdates.skin and session.skin_errors == []
    session.press("down")
    session.press("down")
    session.press("up")
    assert dialog["respuesta"].page == 1 and session.current_dialog is dialog
    for _ in range(2):                                 # green again after the browser was left
        session.press("green")
        browser = session.current_dialog
        assert type(browser) is kvz.descargasKVZ
        browser.exit()
        enigma.mainloop.idle()
        assert session.current_dialog is dialog
    enigma.mainloop.advance(1000)
    session.press("ok")
    # The dialog's exit replaced the browser's timer: the check comes 43,200 s after it.
    assert armed(kvz.TimerMirar) == 43200 and kvz.TimerMirar._interval == 43200 * 1000
    assert session.press("menu") is False


def test_dialog_with_no_news_shows_a_blank(env):
    kvz, session, heard = env
    kvz.textoch = ""
    dialog = session.open(kvz.chkUpdates)
    assert dialog["respuesta"].text == " "


def test_go_updates_box_and_its_failure(env, monkeypatch):
    kvz, session, heard = env
    dialog = session.open(kvz.chkUpdates)
    dialog.goUpdates()
    box = session.current_dialog
    assert box.text == "New veltro updates found!!\nGo to veltro Downloads plugin!!"
    assert (box.type, box.timeout) == (kvz.MessageBox.TYPE_INFO, 20)
    enigma.mainloop.advance(20 * 1000)
    assert session.current_dialog is dialog

    class Broken(kvz.MessageBox):
        def __init__(self, *args, **kwargs):
            raise RuntimeError("no box")
    logged = []
    monkeypatch.setattr(kvz, "MessageBox", Broken)
    monkeypatch.setattr(kvz, "wlog", logged.append)
    assert dialog.goUpdates() is None
    assert session.current_dialog is dialog and len(logged) == 1 and "no box" in logged[0]
    assert enigma.mainloop.next_due() is None          # nothing retried


@pytest.mark.parametrize("hd,bar_pos,bar_size,dialog_size", [
    (True, "0,962", "1921,142", "600,487"),
    (False, "0,635", "1281,95", "400,325"),
])
def test_skin_variants(hd, bar_pos, bar_size, dialog_size):
    errors, bar, dialog = skins_at_import(hd, """
        s.open(kvz.chkUpdatesTira)
        s.open(kvz.chkUpdates)
        out = [s.skin_errors]
        for cls in (kvz.chkUpdatesTira, kvz.chkUpdates):
            root = ET.fromstring(cls.skin)
            pics = [e.get("pixmap") for e in root.iter() if e.get("pixmap")]
            out.append([root.get("name"), root.get("position"), root.get("size"), root.get("title"),
                        all(os.path.isfile(x) for x in pics), len(pics)])
        print(json.dumps(out))
    """)
    assert errors == []
    assert bar == ["chkUpdatesTira", bar_pos, bar_size, "veltro updates", True, 3]
    assert dialog == [None, "50,70", dialog_size, "New updates!", True, 1]
