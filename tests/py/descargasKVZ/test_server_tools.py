"""Skin-list download (real wget, mv, cp), picon folder search and the pipeline runner."""
import contextlib
import glob
import os
import shutil
import stat
import subprocess
import sys
import textwrap

import pytest
from support import Reply, read, run_python, write

MENU = "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/"
INSTALLED, DOWNLOAD = MENU + "skin_list.conf", "/tmp/skin_list.conf"
NOW = 1700000000




def backups():
    return sorted(glob.glob(MENU + "skin_list.back.*"))


@pytest.fixture
def skins(kvz, server, monkeypatch):
    monkeypatch.setattr(kvz.time, "time", lambda: NOW + 0.7)
    server.files["screenshd/skin_list.conf"] = b"skinA\nskinB\n#end\n"
    return kvz


def fake_command(monkeypatch, name, script):
    """Puts a stand-in of a userland command first on the search path."""
    os.makedirs("/tmp/fakebin", exist_ok=True)
    write("/tmp/fakebin/" + name, "#!/bin/sh\n" + script + "\n")
    os.chmod("/tmp/fakebin/" + name, 0o755)
    monkeypatch.setenv("PATH", "/tmp/fakebin:" + os.environ["PATH"])


def test_skin_list_replaces_the_installed_one_and_keeps_a_backup(skins, server):
    write(INSTALLED, "old list\n#end\n")
    write(DOWNLOAD, "stale copy\n#end\n")     # removed first, or wget would save beside it
    skins.descargaArchivo()
    assert read(INSTALLED) == "skinA\nskinB\n#end\n"
    assert backups() == [MENU + "skin_list.back.%d" % NOW]
    assert read(backups()[0]) == "old list\n#end\n"
    assert read(DOWNLOAD) == "skinA\nskinB\n#end\n"
    assert stat.S_IMODE(os.stat(DOWNLOAD).st_mode) == 0o755
    assert glob.glob("/tmp/skin_list.conf.*") == []
    assert [p for p, _ in server.requests] == ["/DescargasFirm/Veltro/screenshd/skin_list.conf"]


def test_skin_list_installed_when_there_was_none(skins, server):
    server.files["screenshd/skin_list.conf"] = b"x #end y"    # the marker counts inside a line too
    skins.descargaArchivo()
    assert read(INSTALLED) == "x #end y"
    assert backups() == []


@pytest.mark.parametrize("served", [None, b"skinA\nskinB\n#en"], ids=["missing", "cut-off"])
def test_skin_list_untouched_by_a_failed_download(skins, server, served):
    if served is None:
        del server.files["screenshd/skin_list.conf"]
    else:
        server.files["screenshd/skin_list.conf"] = served
    write(INSTALLED, "old list\n#end\n")
    write(DOWNLOAD, "stale copy\n#end\n")
    skins.descargaArchivo()
    assert read(INSTALLED) == "old list\n#end\n"
    assert backups() == []
    assert os.path.exists(DOWNLOAD) == (served is not None)


OLD, NEW = "old list\n#end\n", "skinA\nskinB\n#end\n"


def stand_ins(monkeypatch, at, how):
    """cp, mv and rm first on the search path, counting their runs together: run number `at`
    fails ("fail"), or leaves a cut copy and fails ("cut"), or kills the process named by
    $VICTIM after a cut copy ("die-cut") or after the real command ("die-after")."""
    os.makedirs("/tmp/fakebin", exist_ok=True)
    write("/tmp/fakebin/count", "0")
    for name in ("cp", "mv", "rm"):
        real = shutil.which(name)
        fake_command(monkeypatch, name, f"""n=$(($(cat /tmp/fakebin/count) + 1)); echo $n > /tmp/fakebin/count
[ "$n" = {at} ] || exec {real} "$@"
case {how} in *cut) [ {name} = cp ] && head -c 6 "$1" > "$2" ;; die-after) {real} "$@" ;; esac
case {how} in die-*) kill -9 "$VICTIM" ;; esac
exit 1""")


@pytest.mark.parametrize("at", [2, 3, 4])
@pytest.mark.parametrize("how", ["fail", "cut"])
def test_skin_list_kept_whole_when_a_step_fails(skins, monkeypatch, at, how):
    write(INSTALLED, OLD)
    stand_ins(monkeypatch, at, how)
    skins.descargaArchivo()
    assert read(INSTALLED) == OLD
    assert [n for n in os.listdir(MENU) if n.startswith("skin_list")] == ["skin_list.conf"]


@pytest.mark.parametrize("at", [1, 2, 3, 4])
@pytest.mark.parametrize("how", ["die-cut", "die-after"])
def test_skin_list_never_missing_or_cut_when_killed(server, monkeypatch, at, how):
    server.files["screenshd/skin_list.conf"] = NEW.encode()
    write(INSTALLED, OLD)
    stand_ins(monkeypatch, at, how)
    rc, _, err = run_python(textwrap.dedent("""
        import os
        import Plugins.Extensions.morvaMenu.kvzPlugins.descargasKVZ.descargasKVZ as kvz
        kvz.URLXML = %r
        os.environ["VICTIM"] = str(os.getpid())
        kvz.descargaArchivo()
    """ % server.url))
    assert rc in (0, -9), err
    assert read(INSTALLED) in (OLD, NEW)
    if read(INSTALLED) == NEW:
        assert [read(b) for b in backups()] == [OLD]


def test_two_refreshes_at_once_keep_to_names_of_their_own(server):
    """Two GUI instances refresh at the same time: readers never see the list cut or empty, wget
    leaves no numbered copies, and nothing is left behind but the list, its backups and the copy
    in /tmp."""
    server.files["screenshd/skin_list.conf"] = Reply(NEW.encode(), rate=30)   # both downloads overlap
    write(INSTALLED, OLD)
    code = textwrap.dedent("""
        import Plugins.Extensions.morvaMenu.kvzPlugins.descargasKVZ.descargasKVZ as kvz
        kvz.URLXML = %r
        kvz.descargaArchivo()
    """ % server.url)
    refreshes = [subprocess.Popen([sys.executable, "-c", code]) for _ in range(2)]
    seen = set()
    while any(r.poll() is None for r in refreshes):
        with contextlib.suppress(FileNotFoundError):
            seen.add(read(INSTALLED))
    assert [r.returncode for r in refreshes] == [0, 0]
    assert seen <= {OLD, NEW} and read(INSTALLED) == NEW
    assert [n for n in os.listdir("/tmp") if n.startswith("skin_list")] == ["skin_list.conf"]
    assert read(DOWNLOAD) == NEW
    beside = [n for n in os.listdir(MENU) if n.startswith("skin_list") and n != "skin_list.conf"]
    assert beside and all(n.startswith("skin_list.back.") and read(MENU + n) in (OLD, NEW) for n in beside)


def test_skin_list_unreadable_download_fails_to_the_caller(skins, server):
    server.files["screenshd/skin_list.conf"] = b"\xff\xfe#end\n"
    write(INSTALLED, "old list\n#end\n")
    with pytest.raises(Exception):
        skins.descargaArchivo()
    assert read(INSTALLED) == "old list\n#end\n"


# --- picon folder -----------------------------------------------------------------------

DATADIR = "/usr/share/enigma2/picon/"


@pytest.mark.parametrize("path,passing,want,probes", [
    ("/media/hdd/picon/", None, "", ["/media/hdd/picon/", DATADIR, "/media/cf/picon/", "/media/usb/picon/",
                                     "/media/hdd/picon/picon/"]),
    ("/media/cf/", None, "", ["/media/cf/", DATADIR, "/media/cf/picon/", "/media/usb/picon/"]),
    ("/media/hdd/picon/", "/media/hdd/picon/", "/media/hdd/picon/", ["/media/hdd/picon/"]),
    ("/media/hdd", "/media/usb/picon/", "/media/usb/picon/", ["/media/hdd", DATADIR, "/media/cf/picon/",
                                                             "/media/usb/picon/"]),
    ("/media/hdd", "/media/hddpicon/", "/media/hddpicon/", ["/media/hdd", DATADIR, "/media/cf/picon/",
                                                           "/media/usb/picon/", "/media/hddpicon/"]),
])
def test_find_picon_probes(kvz, monkeypatch, path, passing, want, probes):
    asked = []

    def file_exists(p):
        asked.append(p)
        return passing is not None and p == passing + "*.png"

    monkeypatch.setattr(kvz.config.misc.picon_path, "value", path)
    monkeypatch.setattr(kvz, "fileExists", file_exists)
    assert kvz.findPicon() == want
    assert asked == [p + "*.png" for p in probes]


def test_find_picon_with_the_hosts_file_test(kvz, monkeypatch):
    monkeypatch.setattr(kvz.config.misc.picon_path, "value", "/usr/share/picons-none/")
    assert kvz.findPicon() == ""
    os.makedirs(DATADIR, exist_ok=True)
    write(DATADIR + "*.png", "")                 # the host's test takes the probe as a file name
    assert kvz.findPicon() == DATADIR


# --- command pipelines ------------------------------------------------------------------

@pytest.mark.parametrize("orden,nulo,want", [
    ("printf a | tr a b", False, "b"),
    ("  printf 'x\\n\\n'  ", False, "x"),
    ("printf 'x\\r\\n'", False, "x\r"),
    ("echo a |b", False, "a |b"),                    # no blank after the bar: no second stage
    ("echo $HOME '*' #c", False, "$HOME * #c"),      # nothing expanded
    ("sh -c 'echo out; echo err >&2; exit 3'", False, "out"),   # exit status and errors ignored
    ("", False, "Error 501"),
    ("   ", True, ""),
    ("no-such-program-xyz", False, "Error 501"),
    ("no-such-program-xyz", True, ""),
    ("echo 'open", False, "Error 501"),
    ("echo a |  | cat", False, "Error 501"),           # an empty stage
    ("printf 'a\\nb\\n\\377\\nd\\n'", False, "Error 501"),
    ("printf 'a\\nb\\n\\377\\nd\\n'", True, "a\nb"),
])
def test_cargaosinfo(kvz, orden, nulo, want):
    assert kvz.cargaosinfo(orden, nulo) == want


def test_cargaosinfo_keeps_a_quoted_name_with_a_bar_in_one_word(kvz):
    write("/tmp/a| b.txt", "hello\n")
    assert kvz.cargaosinfo("cat '/tmp/a| b.txt' | tr h j") == "jello"
    assert kvz.cargaosinfo('cat "/tmp/a| b.txt" | tr h j', True) == "jello"
    assert kvz.cargaosinfo("cat /tmp/a\\|\\ b.txt") == "hello"


@pytest.mark.parametrize("orden", ["rm -f '/tmp/x\0.ipk'", "rm -f /tmp/x\0", "printf a | rm -f /tmp/x\0"])
def test_cargaosinfo_word_with_nul_fails_its_stage(kvz, orden):
    # Cut at the NUL, the word would name /tmp/x.
    write("/tmp/x", "keep")
    assert kvz.cargaosinfo(orden) == "Error 501" and kvz.cargaosinfo(orden, True) == ""
    assert read("/tmp/x") == "keep"


def test_cargaosinfo_failure_text_is_translated(kvz, monkeypatch):
    monkeypatch.setattr(kvz, "_", lambda t: "T:" + t + "\n\n")
    assert kvz.cargaosinfo("no-such-program-xyz") == "T:Error 501"


def test_cargaosinfo_needs_a_text(kvz):
    with pytest.raises(TypeError):
        kvz.cargaosinfo(b"echo a")
