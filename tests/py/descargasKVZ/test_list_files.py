"""The browser's two lists on disk, updated.txt and /etc/dszv: what a file held before a vote or
an installation is still in it afterwards, byte for byte, with the new id or name added, also
when the screen could not read it when it was built, and when it holds bytes that are not UTF-8."""
import contextlib
import os
import resource
import subprocess

import pytest

from support import make_unreadable, press, read, select, tar_of, write
from test_install_road import drive, site  # noqa: F401  (fixture)
from test_keys_browser import catalogue  # noqa: F401  (fixture)

PLUGIN = "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/"
INSTALLED, VOTED = PLUGIN + "updated.txt", "/etc/dszv"


@contextlib.contextmanager
def no_free_descriptors():
    """Every open fails with EMFILE meanwhile, as in a GUI that has used up its descriptors."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    lowest = os.open("/dev/null", os.O_RDONLY)
    os.close(lowest)
    resource.setrlimit(resource.RLIMIT_NOFILE, (lowest, hard))
    try:
        yield
    finally:
        resource.setrlimit(resource.RLIMIT_NOFILE, (soft, hard))


@contextlib.contextmanager
def read_fails_once(path):
    """The file reads with EIO while the browser is built, then reads again (a flash that failed
    once)."""
    make_unreadable(path, "eio")
    yield
    subprocess.run(["umount", path], check=True)


FAILURES = {"descriptors": lambda path: no_free_descriptors(), "eio": read_fails_once,
            "windows-1252": lambda path: contextlib.nullcontext()}


def open_failing(kvz, failure, path):
    """The browser built while `path` cannot be read (a windows-1252 byte: read, undecodable in
    part); gives (session, screen) with the home page loaded."""
    from StartEnigma import Session
    kvz.execurlext("datosg.php", "warm=1")                # the request layer's imports done first
    session = Session()
    with FAILURES[failure](path):
        kvz.main(session)
    screen = session.current_dialog
    if failure == "descriptors":
        assert screen.listado[0][2] == "retry"           # no page either without descriptors
        session.press("yellow")
    return session, screen


@pytest.mark.parametrize("failure", FAILURES)
def test_vote_keeps_what_the_voted_file_held(kvz, catalogue, monkeypatch, failure):
    logged = []
    monkeypatch.setattr(kvz, "wlog", logged.append)
    held = b"55,66,\xe9,77," if failure == "windows-1252" else b"55,66,77,"
    write(VOTED, held)
    session, screen = open_failing(kvz, failure, VOTED)
    assert screen.votados == ("55,66,77," if failure == "windows-1252" else "")
    select(screen, "skin-a.tar.gz")
    press(session, "green", "ok")
    with open(VOTED, "rb") as f:
        assert f.read() == held + b"101,"
    assert screen.votados == "55,66,77,101," and logged == []


@pytest.mark.parametrize("failure", FAILURES)
def test_installation_keeps_what_the_installed_list_held(kvz, site, failure):  # noqa: F811
    held = b"old-one\ncaf\xe9-tool\r\nab" if failure == "windows-1252" else b"old-one\nother\n"
    write(INSTALLED, held)
    site.add("tool.tar", tar_of({"usr/share/tool/a.txt": b"a"}))
    session, screen = open_failing(kvz, failure, INSTALLED)
    assert screen.instalados == (["old-one"] if failure == "windows-1252" else [])
    select(screen, "tool.tar")
    screen.callbackInstall(True)
    drive(screen, lambda: not screen.bloqueado)
    assert read("/usr/share/tool/a.txt") == "a"
    with open(INSTALLED, "rb") as f:
        assert f.read() == held + (b"\ntool\n" if held.endswith(b"ab") else b"tool\n")
    assert screen.instalados[-1] == "tool"


def test_installation_listed_in_the_file_already_leaves_it_alone(kvz, site):  # noqa: F811
    write(INSTALLED, b"tool\n")
    site.add("tool.tar", tar_of({"usr/share/tool/a.txt": b"a"}))
    session, screen = open_failing(kvz, "descriptors", INSTALLED)
    inode = os.stat(INSTALLED).st_ino
    select(screen, "tool.tar")
    screen.callbackInstall(True)
    drive(screen, lambda: not screen.bloqueado)
    assert read(INSTALLED) == "tool\n" and os.stat(INSTALLED).st_ino == inode
