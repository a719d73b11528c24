"""The update stamp file /etc/updates.txt: hayUpdates and guardatxt."""
import os
import time

import pytest

from support import mount

STAMP = "/etc/updates.txt"


def write_stamp(text):
    with open(STAMP, "w") as f:
        f.write(text)


def read_stamp():
    with open(STAMP) as f:
        return f.read()


@pytest.fixture
def listeners(kvz):
    heard = []
    kvz.updates_event.append(heard.append)
    return heard


@pytest.mark.parametrize("stored,texto,want", [
    ("05-03-2024 17:42:09", "05-03-2024 17:42:09", False),   # equal: not news
    ("05-03-2024 17:42:09", "05-03-2024 17:42:10", True),
    ("05-03-2024 17:42:09", "04-03-2024 23:59:59", False),
    ("05-03-2024 17:42:09\n", "05-03-2024 17:42:10", True),  # a trailing newline reads the same
    ("05-03-2024 17:42:09\n", "05-03-2024 17:42:09", False),
    ("", "01-01-2000 00:00:00", True),                       # empty or unparsable stored: the epoch
    ("garbage", "01-01-2000 00:00:00", True),
    ("05-03-2024 17:42:09", "2024-03-06 10:00:00", False),   # unparsable server stamp
    ("05-03-2024 17:42:09", None, False),
    ("05-03-2024 17:42:09", "", False),
])
def test_hay_updates_compares_with_the_stored_stamp(kvz, listeners, stored, texto, want):
    write_stamp(stored)
    assert kvz.hayUpdates(texto) is want
    assert read_stamp() == stored and listeners == []


@pytest.mark.parametrize("texto", [None, "", "31-12-2099 00:00:00"])
def test_first_run_stores_the_current_time(kvz, listeners, texto):
    # The stamp holds whole seconds of localtime(), whose clock may lag time.time() by a second
    # just after one begins: the bounds come from the same clock.
    def now():
        return time.mktime(time.localtime())
    before = now()
    assert kvz.hayUpdates(texto) is False
    stored = time.mktime(time.strptime(read_stamp(), "%d-%m-%Y %H:%M:%S"))
    assert before <= stored <= now()
    assert kvz.actualizarTXT is None and listeners == [False]


def test_first_run_before_2012_stores_nothing(kvz, listeners, monkeypatch):
    monkeypatch.setattr(kvz.time, "localtime", lambda *a: time.struct_time((2011, 6, 1, 12, 0, 0, 2, 152, 0)))
    assert kvz.hayUpdates("01-06-2011 12:00:00") is False
    assert kvz.hayUpdates("01-06-2011 12:00:00") is False
    assert not os.path.exists(STAMP) and listeners == []


def test_guardatxt_stores_the_pending_stamp(kvz, listeners):
    kvz.guardatxt()                       # nothing pending: nothing written, nobody told
    assert not os.path.exists(STAMP) and listeners == []
    kvz.actualizarTXT = "05-03-2024 17:42:09"
    kvz.guardatxt()
    assert read_stamp() == "05-03-2024 17:42:09"
    assert kvz.actualizarTXT is None and listeners == [False]
    kvz.guardatxt("01-01-2020 00:00:00")  # an explicit value, also with nothing pending
    assert read_stamp() == "01-01-2020 00:00:00" and listeners == [False, False]


def test_failed_store_keeps_the_old_stamp(kvz, listeners):
    # A full /etc: the new stamp cannot be written, and the old one must survive.
    mount("/etc", "-t", "tmpfs", "-o", "size=8k", "full-etc")
    write_stamp("05-03-2024 17:42:09")
    with open("/etc/filler", "wb", buffering=0) as f:
        try:
            while True:
                f.write(b"x" * 512)
        except OSError:
            pass
    kvz.actualizarTXT = "06-03-2024 10:00:00"
    kvz.guardatxt()
    assert read_stamp() == "05-03-2024 17:42:09"
    assert kvz.actualizarTXT == "06-03-2024 10:00:00" and listeners == []
