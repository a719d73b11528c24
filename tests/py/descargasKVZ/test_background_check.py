"""The background update check: session entries, the check's paths and its two module timers,
all on the virtual clock."""
import os
import re

import pytest

import enigma
import Tools.Notifications as Notifications
from support import Reply

INFO, STAMP = "/usr/bin/Veltro.info", "/etc/updates.txt"
STORED = "05-03-2024 17:42:09"
NEWER, OLDER = "06-03-2024 08:00:00", "01-03-2024 08:00:00"
STAMP_RE = re.compile(r"\d\d-\d\d-\d{4} \d\d:\d\d:\d\d$")


def armed(timer):
    """Seconds a module timer was started for, or None when it is not running."""
    return timer._interval // 1000 if timer is not None and timer.isActive() else None


class Updates:
    """updates.php: the first request of a check carries "titulos", the second does not."""

    def __init__(self):
        self.stamp, self.down, self.second_down = NEWER, False, False
        self.titles, self.text = "Titles", "Alpha plugin updated\nBeta skin new version"

    def __call__(self, query):
        second = "titulos" not in query
        if self.down or (second and self.second_down):
            return Reply("", status=503)
        body = self.text if second else self.titles
        if self.stamp is not None:
            body += ".lastupdate[*%s*]" % self.stamp
        return Reply(body + "\n[*ok*]")


@pytest.fixture
def bg(kvz, server, monkeypatch):
    monkeypatch.setattr(kvz.config.misc.morvaupdates, "value", "1")
    monkeypatch.setattr(kvz.config.misc.veltroupdatesinfo, "value", False)
    with open(INFO, "w") as f:
        f.write("model\n")
    with open(STAMP, "w") as f:
        f.write(STORED)
    upd = Updates()
    server.route("updates.php", upd)
    kvz.textoch = ""
    heard = []
    kvz.updates_event.append(heard.append)
    yield kvz, upd, heard


def requests(server):
    return len(server.queries("updates.php"))


@pytest.mark.parametrize("case,key,info,stamp,down,second_down,want", [
    # want: (requests, TimerMirar, TimerGoUpdates, heard, textoch, actualizarTXT)
    ("key off", "0", True, NEWER, False, False, (0, None, None, [], "earlier", "left over")),
    ("no image info", "1", False, NEWER, False, False, (0, 14400, None, [], "earlier", "left over")),
    ("failed reply", "1", True, NEWER, True, False, (1, 43200, None, [False], "earlier", None)),
    ("no news", "1", True, OLDER, False, False, (1, 43200, None, [False], "earlier", OLDER)),
    ("same stamp", "2", True, STORED, False, False, (1, 43200, None, [False], "earlier", STORED)),
    ("reply without stamp", "1", True, None, False, False, (1, 43200, None, [False], "earlier", "now")),
    ("news, bar", "1", True, NEWER, False, False,
     (2, None, 180, [True], "Alpha plugin updated\nBeta skin new version", NEWER)),
    ("news, icon only", "2", True, NEWER, False, False,
     (2, None, None, [True], "Alpha plugin updated\nBeta skin new version", NEWER)),
    ("news, second reply fails", "1", True, NEWER, False, True, (2, None, 180, [True], "earlier", NEWER)),
])
def test_check_paths(bg, server, case, key, info, stamp, down, second_down, want):
    kvz, upd, heard = bg
    kvz.config.misc.morvaupdates.value = key
    if not info:
        os.unlink(INFO)
    upd.stamp, upd.down, upd.second_down = stamp, down, second_down
    kvz.textoch = "earlier"
    kvz.actualizarTXT = "left over"
    n, mirar, go, listeners, textoch, pending = want
    assert kvz.revisasiupdates() is None
    assert requests(server) == n
    assert (armed(kvz.TimerMirar), armed(kvz.TimerGoUpdates)) == (mirar, go)
    assert heard == listeners and kvz.textoch == textoch
    if pending == "now":
        assert STAMP_RE.match(kvz.actualizarTXT)
    else:
        assert kvz.actualizarTXT == pending
    with open(STAMP) as f:
        assert f.read() == STORED   # a check never stores the stamp itself


def test_first_check_ever_stores_now_and_tells_false_twice(bg):
    kvz, upd, heard = bg
    os.unlink(STAMP)
    kvz.revisasiupdates()
    with open(STAMP) as f:
        assert STAMP_RE.match(f.read())
    assert heard == [False, False] and armed(kvz.TimerMirar) == 43200 and kvz.TimerGoUpdates is None


def test_faulty_listener_on_first_run_keeps_the_schedule(bg, server):
    kvz, upd, heard = bg
    os.unlink(STAMP)
    faults = []

    def faulty(sihay):
        if not faults:
            faults.append(sihay)
            raise RuntimeError("listener broke")
    kvz.updates_event.insert(0, faulty)
    kvz.revisasiupdates()
    assert faults == [False] and heard == [False]      # the walk of the store ended at the fault
    assert armed(kvz.TimerMirar) == 43200
    upd.stamp = "01-01-2099 00:00:00"                   # later than the time just stored
    enigma.mainloop.advance(43200 * 1000)
    assert requests(server) == 3 and heard == [False, True]   # the next check ran and found news
    assert armed(kvz.TimerGoUpdates) == 180


@pytest.mark.parametrize("reason,kwargs,key,requests_sent", [
    (0, {"session": True}, "1", 2),                    # a check with news asks twice
    (0, {"session": True}, "2", 2),
    (0, {"session": True}, "0", 0),
    (1, {"session": True}, "1", 0),
    (0, {}, "1", 0),
])
def test_net_start(bg, server, reason, kwargs, key, requests_sent):
    kvz, upd, heard = bg
    kvz.config.misc.morvaupdates.value = key
    assert kvz.netStart(reason, **kwargs) is None
    assert requests(server) == requests_sent


def test_autostart_registers_the_updates_source(kvz):
    from StartEnigma import Session
    first, second = Session(), Session()
    kvz.autostart(1, session=first)
    assert not hasattr(kvz, "session") or kvz.session is not first
    assert first.screen == {}
    kvz.autostart(0, session=first)
    old = first.screen["velUpdates"]
    kvz.autostart(0, session=first)
    assert first.screen["velUpdates"] is not old and first.screen["velUpdates"].session is first
    kvz.autostart(0, session=second)
    assert kvz.session is second and second.screen["velUpdates"].session is second
    kvz.autostart(0)                                   # no session: nothing changes
    assert kvz.session is second


def test_missing_image_info_checks_every_four_hours(bg, server):
    kvz = bg[0]
    os.unlink(INFO)
    kvz.revisasiupdates()
    for _ in range(3):
        enigma.mainloop.advance(14400 * 1000 - 1)
        assert armed(kvz.TimerMirar) == 14400
        enigma.mainloop.advance(1)
    assert requests(server) == 0
    with open(INFO, "w") as f:
        f.write("model\n")
    enigma.mainloop.advance(14400 * 1000)
    assert requests(server) == 2


def test_news_queues_the_bar_180_s_later_and_the_host_opens_it(bg):
    from StartEnigma import Session
    kvz = bg[0]
    session = Session()
    Notifications.session = session
    kvz.revisasiupdates()
    enigma.mainloop.advance(179 * 1000)
    assert session.current_dialog is None and Notifications.pending == []
    enigma.mainloop.advance(1000)
    bar = session.current_dialog
    assert type(bar) is kvz.chkUpdatesTira and Notifications.shown == [("kvzchkUpdates", bar)]
    assert armed(kvz.TimerGoUpdates) is None and armed(kvz.TimerMirar) is None


def test_queueing_replaces_a_pending_bar(bg):
    kvz = bg[0]
    kvz.mostrarNotificacion()
    kvz.mostrarNotificacion()
    assert [(p[0], p[1]) for p in Notifications.pending] == [("kvzchkUpdates", kvz.chkUpdatesTira)]


def test_failed_queueing_retries_an_hour_later(bg):
    from StartEnigma import Session
    kvz = bg[0]
    session = Session()
    Notifications.session = session
    Notifications.fail = RuntimeError("queue full")
    kvz.retardaabrir(180)
    enigma.mainloop.advance(180 * 1000)                # abreinfochk lets no error out
    assert session.current_dialog is None and armed(kvz.TimerGoUpdates) == 3600
    Notifications.fail = None
    enigma.mainloop.advance(3600 * 1000)
    assert type(session.current_dialog) is kvz.chkUpdatesTira and armed(kvz.TimerGoUpdates) is None


@pytest.mark.parametrize("key", ["0", "2"])
def test_bar_timer_with_key_changed_shows_nothing(bg, key):
    kvz = bg[0]
    kvz.retardaabrir(180)
    kvz.config.misc.morvaupdates.value = key
    enigma.mainloop.advance(180 * 1000)
    assert Notifications.pending == [] and armed(kvz.TimerGoUpdates) is None


def test_a_later_arm_replaces_the_earlier_timer(bg):
    kvz = bg[0]
    kvz.retardaabrir(180)
    kvz.retardaabrir(7200)
    enigma.mainloop.advance(7199 * 1000)
    assert Notifications.pending == []
    enigma.mainloop.advance(1000)
    assert len(Notifications.pending) == 1 and enigma.mainloop.next_due() is None
