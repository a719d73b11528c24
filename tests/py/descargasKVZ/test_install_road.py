"""Installation of an entry from the browser, with real wget, tar, the package stand-in and a
real console process: the whole road from the OK key to the result box, and its failures."""
import os
import shlex
import time
import urllib.parse

import pytest

import enigma
from support import Reply, ipk_of, plant_links, pump, select, tar_of

PLUGIN = "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/"
UPDATED = PLUGIN + "updated.txt"
LOG = "/tmp/dwn_install_veltro.log"
DATADIR_PICONS = "/usr/share/enigma2/picon/"
MENU_PICTURES = "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/image/"
SPINNER = "/usr/share/enigma2/skin_default/spinner/"
FINISHED = "Finished :: Press [OK] or [EXIT] key to back, [YELLOW] key for restart GUI now."
LONG, SHORT = "*" * 55, "*" * 34


SCRIPT = b"#!/bin/sh\necho done\ntouch /etc/post.ran\n"


class Site:
    """The catalogue (one home page of file rows), the entry files and the download reports."""

    def __init__(self, server):
        self.server, self.rows = server, []
        server.route("datosg.php", self)

    def add(self, archivo, data=None, idcat="3", id=None, size=None):
        id = id or str(100 + len(self.rows))
        if data is not None:
            self.server.files["descargas/" + archivo] = data
        size = len(data or b"") if size is None else size
        self.rows.append(".id:|:%s:|:.nombre:|:Entry %s:|:.carpeta:|:Stuff:|:.archivo:|:%s:|:.fecha:|:01-02-2024:|:"
                         ".ndescargas:|:7:|:.tamano:|:%d:|:.idcat:|:%s:|:.nlikes:|:0:|:" % (id, id, archivo, size, idcat))
        return id

    def __call__(self, query):
        if "descarga" in query:
            return Reply("ok\n[*ok*]")
        if "plugin" in query:
            return Reply("[*error*]")
        return Reply(".categorias:|:\n\n:|:.categoriasfin:|:\n" + "\n".join(self.rows) + "\ncategoriasfin2:|:\n[*ok*]")

    def reports(self):
        return [urllib.parse.parse_qs(q) for q in self.server.queries("datosg.php") if "descarga=" in q]

    def downloads(self):
        return [p for p, _ in self.server.requests if "/descargas/" in p]


@pytest.fixture
def site(server, kvz, monkeypatch):
    monkeypatch.setattr(kvz, "time", enigma.virtual_time)     # the module's clocks on the main loop's
    return Site(server)


@pytest.fixture
def browser(open_browser, site):
    """Opens the browser on the site's home page; gives (session, screen)."""
    return open_browser


def drive(screen, until, wall=30.0, wait_processes=True):
    """Turns the main loop: waits in real time while the console process runs, else moves the
    virtual clock one step interval."""
    end = time.monotonic() + wall
    while not until():
        assert time.monotonic() < end, "stalled at paso %r" % screen.paso
        if wait_processes and screen.container.running():
            enigma.mainloop.idle()
            time.sleep(0.002)
        else:
            enigma.mainloop.advance(600)


def confirm_from_ok_key(session, screen):
    """OK on the row, yellow in the details screen, Yes in its question."""
    session.press("ok")
    assert type(session.current_dialog).__name__ == "InfoArchivo"
    session.press("yellow")
    session.press("ok")


ROAD = {
    "tar": dict(archivo="skin-ocean_1.0.tar", data=tar_of({"usr/share/enigma2/OceanHD/skin.xml": b"<skin/>"}),
                disk=["/usr/share/enigma2/OceanHD/skin.xml"], output="usr/share/enigma2/OceanHD/skin.xml"),
    "tar with script": dict(archivo="tool.tar", data=tar_of({"usr/share/tool/a.txt": b"a", "tmp/post_install_veltro.sh": SCRIPT}),
                            disk=["/usr/share/tool/a.txt", "/etc/post.ran"], post="done", output="\n   " + "-" * 22),
    "kvz picons": dict(archivo="picons-19e.kvz", idcat="15", choose="ok",
                       data=tar_of({"1_0_1.png": b"png1", "1_0_2.png": b"png2"}, gz=True),
                       disk=[DATADIR_PICONS + "1_0_1.png", DATADIR_PICONS + "1_0_2.png"], output="1_0_2.png"),
    # a folder chosen without its final "/" still finds the script
    # the configured folder, new and without its final "/", is made and still finds the script
    "kvz, folder without slash": dict(archivo="p.kvz", idcat="15", choose="/usr/share/picons",
                                      data=tar_of({"9.png": b"p", "tmp/post_install_veltro.sh": SCRIPT}, gz=True),
                                      disk=["/usr/share/picons/9.png", "/etc/post.ran"], post="done", output="9.png"),
    "ipk": dict(archivo="enigma2-plugin-demo_1.0_all.ipk",
                data=ipk_of("enigma2-plugin-demo", {"./usr/lib/enigma2/python/Plugins/Extensions/Demo/plugin.py": b"#"}),
                disk=["/usr/lib/enigma2/python/Plugins/Extensions/Demo/plugin.py"],
                output="Installing enigma2-plugin-demo (1.0) on root.\n   Configuring enigma2-plugin-demo."),
    "menu pictures": dict(archivo="menu-icons.kvz", idcat="6",
                          data=tar_of({"fondo.png": b"png", "tmp/post_install_veltro.sh": SCRIPT}, gz=True),
                          disk=[MENU_PICTURES + "fondo.png", "/etc/post.ran"], post="done", output="fondo.png"),
    # the old wait pictures go first, whether the archive brings them again or not; others stay
    "spinner": dict(archivo="spinner.tar", idcat="9", data=tar_of({"wait1.png": b"new1", "wait2.png": b"new2"}),
                    before={SPINNER + "wait1.png": b"old1", SPINNER + "wait9.png": b"old9", SPINNER + "busy.png": b"b"},
                    disk=[SPINNER + "wait1.png", SPINNER + "wait2.png", SPINNER + "busy.png"],
                    gone=[SPINNER + "wait9.png"], output="wait2.png"),
    "hostile name": dict(archivo="x y'\"; touch pwned1| touch pwned2 $(touch pwned3) `touch pwned4` &.tar",
                         data=tar_of({"usr/share/h/f": b"f"}), disk=["/usr/share/h/f"], output="usr/share/h/f"),
}


@pytest.mark.parametrize("case", ROAD, ids=list(ROAD))
def test_installation_road(kvz, site, browser, monkeypatch, case):
    c = ROAD[case]
    if c.get("choose", "ok") != "ok":
        monkeypatch.setattr(kvz.config.misc.picon_path, "value", c["choose"])
    for path, data in c.get("before", {}).items():
        with open(path, "wb") as f:
            f.write(data)
    id = site.add(c["archivo"], c["data"], c.get("idcat", "3"))
    plain = kvz.quitaextension(c["archivo"])
    reloads = kvz.plugins.reloads
    session, screen = browser()
    select(screen, c["archivo"])
    confirm_from_ok_key(session, screen)
    enigma.mainloop.idle()
    if c.get("choose") == "ok":
        box = session.current_dialog
        assert box.list[0] == (DATADIR_PICONS, DATADIR_PICONS) and box.getTitle() == "Select picon path to install"
        session.press("ok")
    elif c.get("choose"):
        box = session.current_dialog
        assert box.list[3] == (c["choose"], c["choose"])
        for key in ("down", "down", "down", "ok"):
            session.press(key)
    assert screen.bloqueado and screen.instalando and screen["textoinfo"].getText() == "\n\nWait..."
    assert screen["key_yellow"].visible == ("choose" in c)
    drive(screen, lambda: not screen.bloqueado)

    shown = screen["textoinfo"].getText()
    size = kvz.Humanizer(len(c["data"]))
    assert shown.startswith("\n\nDownloading [%s] - %s ...[COMPLETED]\n\nInstalling...[COMPLETED]\n%s\n" % (plain, size, LONG))
    assert c["output"] in shown
    post = "\n%s\n" % c["post"] if "post" in c else ""
    assert shown.endswith("\nProcess finished\n%s\n\nFinish...[COMPLETED]%s\n%s" % (LONG, post, FINISHED))
    assert screen.paso == 0 and screen["key_yellow"].visible and not screen["listaA"].visible
    box = session.current_dialog
    assert (box.type, box.timeout, box.getTitle()) == (box.TYPE_INFO, 10, "veltro Installation")
    assert box.text == ("Installation Completed\nPlugins and Extensions list has been reloaded, but you may need "
                        "restart GUI!") == screen["key_help"].getText()
    assert kvz.plugins.reloads == reloads + 1

    with open(LOG, encoding="utf-8") as f:
        first, rest = f.read().split("\n", 1)
    assert "/tmp/" + plain in shlex.split(first) and "post_install_veltro.sh" not in rest
    with open(UPDATED) as f:
        assert f.read() == plain + "\n"
    assert [(r["plugin"], r["descarga"]) for r in site.reports()] == [([id], ["1"])]
    assert [r[8] for r in screen.listado if r[2] == id] == ["8"]
    for path in c["disk"]:
        assert os.path.isfile(path), path
    for path in c.get("gone", []):
        assert not os.path.exists(path), path
    leftovers = [n for n in os.listdir("/tmp") if n not in ("dwn_install_veltro.log",)]
    assert leftovers == [], leftovers                  # download and script gone, nothing injected
    for where in ("/usr/share/enigma2/picon/tmp", "/tmp/picon", MENU_PICTURES + "tmp", SPINNER + "tmp"):
        assert not os.path.exists(where + "/post_install_veltro.sh")

    session.press("ok")                                # the result box
    session.press("ok")                                # leaves the log view
    assert not screen.instalando and screen["listaA"].visible and not screen["textoinfo"].visible
    assert screen["modo"].getText() == screen.titulo


def test_entry_installed_before_leaves_the_list_alone(kvz, site, browser):
    site.add("old.tar", tar_of({"usr/share/old/f": b"1"}))
    site.add("new.tar", tar_of({"usr/share/new/f": b"1"}))
    with open(UPDATED, "w") as f:
        f.write("old\nother\n")
    os.chmod(UPDATED, 0o600)
    plant_links(UPDATED + ".new")                      # a name the rewrite must not use
    stamp = os.stat(UPDATED).st_ino
    session, screen = browser()
    select(screen, "old.tar")
    screen.callbackInstall(True)
    drive(screen, lambda: not screen.bloqueado)
    assert os.stat(UPDATED).st_ino == stamp
    session.press("ok")
    session.press("ok")
    select(screen, "new.tar")
    screen.callbackInstall(True)
    drive(screen, lambda: not screen.bloqueado)
    with open(UPDATED) as f:
        assert f.read() == "old\nother\nnew\n"
    assert os.stat(UPDATED).st_mode & 0o777 == 0o600
    with open("/etc/victim") as f:
        assert f.read() == "precious"


def failure_block(name):
    return "\n\n%s\nError downloading!!! %s\n%s\nPress [OK] or [EXIT] key to back." % (SHORT, name, SHORT)


def assert_download_failed(kvz, session, screen, site, archivo, shown_name=None):
    plain = kvz.quitaextension(archivo)
    assert not screen.bloqueado and screen.instalando and screen.paso == 21
    assert screen["textoinfo"].getText().endswith(failure_block(shown_name if shown_name is not None else archivo))
    assert "TIMEOUT" not in screen["textoinfo"].getText()
    box = session.current_dialog
    assert (box.type, box.timeout, box.getTitle(), box.text) == (
        box.TYPE_ERROR, -1, "veltro Installation", "Error downloading!!!\n " + plain)
    assert site.reports() == [] and not os.path.exists(UPDATED) and not os.path.exists(LOG)
    assert os.listdir("/tmp") == []
    assert not screen.TimerTemp.isActive()


def test_download_not_found(kvz, site, browser):
    site.add("missing.ipk", None, size=2048)
    session, screen = browser()
    select(screen, "missing.ipk")
    screen.callbackInstall(True)
    drive(screen, lambda: not screen.bloqueado)
    assert_download_failed(kvz, session, screen, site, "missing.ipk")
    assert site.downloads() == [site.server.base + "descargas/missing.ipk"]
    session.press("ok")
    session.press("ok")
    assert not screen.instalando


YEAR = 365 * 86400


@pytest.mark.parametrize("jump", [0, -10 * YEAR], ids=["", "clock set back"])
def test_download_time_out(kvz, site, browser, jump):
    site.add("slow.ipk", None, size=4096)
    site.server.route("descargas/slow.ipk", Reply(b"", stall=20))
    session, screen = browser()
    select(screen, "slow.ipk")
    screen.callbackInstall(True)
    drive(screen, lambda: screen.paso == 20)
    started = enigma.mainloop.now()
    enigma.mainloop.set_time(enigma.mainloop.time() + jump)
    drive(screen, lambda: screen.paso == 21, wait_processes=False)
    assert screen["textoinfo"].getText().endswith("\n*************** TIMEOUT!!! *****************\n")
    assert 1200_000 < enigma.mainloop.now() - started <= 1202_000
    drive(screen, lambda: not screen.bloqueado, wait_processes=False)
    assert_download_failed(kvz, session, screen, site, "slow.ipk")
    screen.container.kill()


@pytest.mark.parametrize("paso", [20, 41], ids=["during the download", "as the unpack starts"])
def test_clock_set_forward_while_a_command_runs(kvz, site, browser, paso):
    """A receiver that sets its clock from the broadcast, 24 years on, while wget or tar runs."""
    data = tar_of({"usr/share/late/f": os.urandom(200_000)})
    site.add("late.tar", None, size=len(data))
    site.server.files["descargas/late.tar"] = Reply(data, rate=len(data))     # about a second
    enigma.mainloop.set_time(enigma.mainloop.time() - 24 * YEAR)     # still the clock of start-up
    session, screen = browser()
    select(screen, "late.tar")
    screen.callbackInstall(True)
    drive(screen, lambda: screen.paso == paso)
    assert screen.t1 == int(enigma.mainloop.time())  # the start on the wall clock, as before
    enigma.mainloop.set_time(enigma.mainloop.time() + 24 * YEAR)
    if paso == 20:
        end = time.monotonic() + 5
        while not os.path.exists("/tmp/late.tar") and time.monotonic() < end:
            time.sleep(0.01)
        enigma.mainloop.advance(600)                   # a tick while wget still writes the file
        assert screen.paso == 20 and screen.container.running() and os.path.exists("/tmp/late.tar")
    drive(screen, lambda: not screen.bloqueado)
    shown = screen["textoinfo"].getText()
    assert "TIMEOUT" not in shown and "Error downloading" not in shown and "ERRORS" not in shown
    box = session.current_dialog
    assert box.type == box.TYPE_INFO and box.text.startswith("Installation Completed")
    assert "WARNING" not in screen["key_help"].getText() and os.path.isfile("/usr/share/late/f")


def test_download_that_cannot_start_fails_at_once(kvz, site, browser):
    site.add("a.ipk", b"x")
    session, screen = browser()
    select(screen, "a.ipk")
    assert screen.container.execute("sleep 5") == 0         # the console process is busy
    screen.callbackInstall(True)
    start = enigma.mainloop.now()
    drive(screen, lambda: not screen.bloqueado, wait_processes=False)
    assert enigma.mainloop.now() - start <= 2400
    assert_download_failed(kvz, session, screen, site, "a.ipk")
    assert site.downloads() == []
    screen.container.kill()


@pytest.mark.parametrize("archivo", ["", ".", "..", "../etc.ipk", "a/b.tar"])
def test_name_that_is_not_one_file_runs_nothing(kvz, site, browser, archivo):
    site.add(archivo, None, size=10)
    os.makedirs("/tmp/a")
    session, screen = browser()
    screen["listaA"].moveToIndex(len(screen.listado) - 1)
    assert screen.listado[screen["listaA"].getSelectionIndex()][0] == archivo
    screen.callbackInstall(True)
    drive(screen, lambda: not screen.bloqueado)
    assert not screen.container.running() and site.downloads() == [] and os.listdir("/tmp") == ["a"]
    assert screen["textoinfo"].getText().endswith(failure_block(archivo))
    assert session.current_dialog.type == session.current_dialog.TYPE_ERROR


WARNING = "Process finished\nWARNING: Some ERRORS are detected."
NOTE = "\nInstallation log created in: /tmp/dwn_install_veltro.log"


def test_install_that_fails_is_a_warning(kvz, site, browser):
    id = site.add("broken.ipk", b"this is no package\n")
    session, screen = browser()
    select(screen, "broken.ipk")
    screen.callbackInstall(True)
    drive(screen, lambda: not screen.bloqueado)
    shown = screen["textoinfo"].getText()
    assert "*\nProcess finished with some ERRORS\n" + LONG + "\n\nFinish...[COMPLETED]\n" + FINISHED in shown
    assert screen["key_help"].getText() == WARNING + NOTE
    box = session.current_dialog
    assert (box.text, box.timeout) == (WARNING + " Check the installation log for more information." + NOTE, 40)
    with open(LOG) as f:
        assert f.read() == "opkg install --force-overwrite '/tmp/broken'\n"
    assert [r["plugin"] for r in site.reports()] == [[id]] and os.listdir("/tmp") == ["dwn_install_veltro.log"]


def test_install_time_out_and_failed_reload(kvz, site, browser, monkeypatch):
    with open("/usr/local/bin/opkg", "w") as f:                # a package manager that hangs
        f.write("#!/bin/sh\necho started\nexec sleep 30\n")
    os.chmod("/usr/local/bin/opkg", 0o755)
    monkeypatch.setattr(kvz.plugins, "fail", True)
    site.add("hang.ipk", b"x")
    session, screen = browser()
    select(screen, "hang.ipk")
    screen.callbackInstall(True)
    drive(screen, lambda: screen.paso == 41 and "started" in screen["textoinfo"].getText())
    started = enigma.mainloop.now()
    drive(screen, lambda: not screen.bloqueado, wait_processes=False)
    assert enigma.mainloop.now() - started > 480_000
    shown = screen["textoinfo"].getText()
    assert "TIMEOUT!!! *****************\n" in shown and "Process finished with some ERRORS" in shown
    assert screen["key_help"].getText() == "Process finished!!\nWARNING: Some ERRORS are detected." + NOTE
    screen.container.kill()


LATE = b"""#!/bin/sh
echo started
while [ ! -e /tmp/go ]; do sleep 0.01; done
printf 'late tmp/post_install_veltro.sh \\303'
sleep 0.1
printf '\\261 end\\n'
exit 1
"""


def read_log():
    with open(LOG, encoding="utf-8") as f:
        return f.read()


@pytest.mark.parametrize("command,paso", [("wget", 20), ("opkg", 41)])
def test_command_given_up_then_browser_left(kvz, site, browser, command, paso):
    """A command given up after its time-out, the log view and then the browser left: what the
    command still prints goes to the installation log alone, as installation output, and neither
    its output nor its end reaches the closed browser."""
    with open("/usr/local/bin/" + command, "wb") as f:
        f.write(LATE)
    os.chmod("/usr/local/bin/" + command, 0o755)
    site.add("hang.ipk", b"x")
    session, screen = browser()
    select(screen, "hang.ipk")
    screen.callbackInstall(True)
    drive(screen, lambda: screen.paso == paso and (paso == 20 or "started" in screen["textoinfo"].getText()))
    drive(screen, lambda: not screen.bloqueado, wait_processes=False)
    before = read_log() if os.path.exists(LOG) else ""
    for key in ("ok", "ok", "back", "ok"):     # the box, the log view, "Do you want to exit?" Yes
        session.press(key)
    assert screen._closed and session.dialog_stack == [] and screen.container.running()
    shown = screen["textoinfo"].getText()

    open("/tmp/go", "w").close()
    pump()
    assert not screen.container.running() and enigma._faults == []
    assert read_log() == before + "late " + "-" * 22 + " \u00f1 end\n"   # a character cut between chunks
    assert screen["textoinfo"].getText() == shown and session.dialog_stack == []


def test_fault_inside_a_tick_unlocks_and_tells(kvz, site, browser):
    site.add("a.tar", tar_of({"usr/share/a/f": b"1"}))
    session, screen = browser()
    select(screen, "a.tar")
    screen.callbackInstall(True)
    enigma.mainloop.advance(600)
    screen.listado = []                                        # the row is gone under the machine
    enigma.mainloop.advance(600)
    assert not screen.bloqueado and screen.paso == 0 and not screen.TimerTemp.isActive()
    assert "Installation error: " in screen["textoinfo"].getText()
    assert screen["textoinfo"].getText().endswith(SHORT + "\nPress [OK] or [EXIT] key to back.")
