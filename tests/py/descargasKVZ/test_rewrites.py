"""The files the downloads module rewrites whole: a new file beside the old one that takes its
mode and its place in one step, never through a link planted under a name one could guess."""
import contextlib
import os
import resource
import stat

import pytest

from support import beside, plant_links, planted_names, read, write
from test_keys_browser import browser, catalogue, press, select  # noqa: F401  (fixtures)

NEWS = "News text.lastupdate[*05-06-2024 10:20:30*]\n[*ok*]"


def store_stamp(kvz, request):
    def run():
        kvz.guardatxt("01-01-2030 00:00:00")
        return "01-01-2030 00:00:00"
    return run


def store_update_text(kvz, request):
    request.getfixturevalue("server").route("updates.php", NEWS)

    def run():
        kvz.devupdates(True, True)
        return "News text"
    return run


def vote(kvz, request):
    session, screen = request.getfixturevalue("browser")     # reads the voted ids, "12,"
    select(screen, "skin-a.tar.gz")

    def run():
        press(session, "green", "ok")
        return "12,101,"
    return run


REWRITES = {"/etc/updates.txt": store_stamp, "/etc/lastupdates.txt": store_update_text, "/etc/dszv": vote}


@pytest.fixture(params=REWRITES, ids=[os.path.basename(p) for p in REWRITES])
def rewrite(kvz, request, monkeypatch):
    """(path, a function that has the module rewrite it and gives the new content); the path
    holds "12," beforehand. A failed rewrite is only logged."""
    monkeypatch.setattr(kvz.config.misc.morvaupdates, "value", "1")
    monkeypatch.setattr(kvz.config.misc.veltroupdatesinfo, "value", True)
    monkeypatch.setattr(kvz, "wlog", lambda text: None)
    path = request.param
    write(path, "12,")
    return path, REWRITES[path](kvz, request)


@contextlib.contextmanager
def file_size_limit(size):
    """Writes past `size` bytes fail (EFBIG), as a full medium or a cut in mid-write would."""
    soft, hard = resource.getrlimit(resource.RLIMIT_FSIZE)
    resource.setrlimit(resource.RLIMIT_FSIZE, (size, hard))
    try:
        yield
    finally:
        resource.setrlimit(resource.RLIMIT_FSIZE, (soft, hard))


def test_rewrite_keeps_the_mode_and_follows_no_planted_link(rewrite):
    path, run = rewrite
    os.chmod(path, 0o600)
    planted = planted_names(path)
    plant_links(*planted)
    want = run()
    assert read("/etc/victim") == "precious"
    st = os.lstat(path)
    assert stat.S_ISREG(st.st_mode) and stat.S_IMODE(st.st_mode) == 0o600
    assert read(path) == want
    assert beside(path) == sorted(os.path.basename(p) for p in [path] + planted)


def test_failed_rewrite_keeps_the_old_file_whole(rewrite):
    path, run = rewrite
    with file_size_limit(4):
        run()
    assert read(path) == "12,"
    assert beside(path) == [os.path.basename(path)]
