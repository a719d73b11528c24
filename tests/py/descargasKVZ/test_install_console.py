"""The installation's console callbacks, picon target offer and return from the log view, on a
browser screen opened from the local server."""
import os

import pytest

import Components.Renderer.Picon as PiconRenderer
import enigma
from support import plant_links
from test_install_road import Site, select, tar_of

LOG = "/tmp/dwn_install_veltro.log"
P = "Installing..."
W = "...\n   Wait"


@pytest.fixture
def screen(kvz, server):
    from StartEnigma import Session
    site = Site(server)
    site.add("a.tar", tar_of({"usr/share/a/f": b"1"}))
    site.add("pic.kvz", tar_of({"x.png": b"1"}, gz=True), idcat="15")
    session = Session()
    kvz.main(session)
    scr = session.current_dialog
    select(scr, "a.tar")
    return scr


def test_instalarok_takes_the_screen_by_position_or_keyword(kvz, screen):
    step = kvz.descargasKVZ.instalarok
    screen.paso = 0                                      # no step to run: only the wait text shows
    for call in (lambda: step(screen), lambda: step(self=screen), lambda: screen.instalarok()):
        screen["key_help"].setText("")
        assert call() is None and screen["key_help"].getText() == "Please wait..."
    screen["key_help"].setText("")
    for args, kwargs in (((), {}), ((screen, 1), {}), ((), {"pantalla": screen}), ((screen,), {"self": screen})):
        with pytest.raises(TypeError):
            step(*args, **kwargs)
    assert screen["key_help"].getText() == ""          # refused before anything ran


def test_download_output_is_held_aside(screen):
    screen.paso, screen.pinfo_cmd = 20, "*"
    screen["textoinfo"].setText("view")
    screen.dataAvail(b"one\ntwo /tmp/post_install_veltro.sh\n")
    assert screen.pinfo_cmd == "*one\n   two /tmp/post_install_veltro.sh\n   "
    assert screen["textoinfo"].getText() == "view" and not os.path.exists(LOG)


def test_install_log_follows_no_planted_link(screen):
    plant_links(LOG)                      # under the log's fixed name in /tmp
    screen.paso, screen.pinfo_cmd = 41, "*"
    screen["textoinfo"].setText("head\n" + P + ">>>\n***\n")
    screen.dataAvail(b"line\n")
    assert "   line" in screen["textoinfo"].getText()   # shown all the same
    with open("/etc/victim") as f:
        assert f.read() == "precious"


def test_install_output_turns_the_progress_mark_and_is_logged(screen):
    screen.paso, screen.pinfo_cmd = 41, "*"
    screen["textoinfo"].setText("head\n" + P + ">>>\n***\n")
    marks = []
    for chunk in (b"l1 tmp/post_install_veltro.sh\n", b"l2\n", b"l3 tmp/post_ins", b"tall_veltro.sh\n"):
        screen.dataAvail(chunk)
        text = screen["textoinfo"].getText()
        marks.append(text[text.index(P) + len(P):text.index("\n", text.index(P))])
    assert marks == [">", ">>", ">>>", ">"] and screen.pinfo_cmd == ""
    assert screen["textoinfo"].getText() == ("head\n" + P + ">\n***\n   l1 " + "-" * 22 + "\n   l2\n   l3 tmp/post_ins"
                                             "tall_veltro.sh\n   ")
    with open(LOG) as f:
        assert f.read() == "l1 " + "-" * 22 + "\nl2\nl3 tmp/post_install_veltro.sh\n"


def test_bad_and_split_characters_keep_every_chunk(screen):
    screen.paso, screen.pinfo_cmd = 41, ""
    screen["textoinfo"].setText("")
    for chunk in (b"caf\xc3", b"\xa9 \xff!\n"):
        screen.dataAvail(chunk)
    assert screen["textoinfo"].getText() == "café \ufffd!\n   "
    screen.dataAvail(b"end \xe2\x82")
    screen.runFinished(0)                       # a character cut short by the end is marked
    assert screen["textoinfo"].getText().endswith("end \ufffd")
    with open(LOG, encoding="utf-8") as f:
        assert f.read() == "café \ufffd!\nend \ufffd"


@pytest.mark.parametrize("size,held,shown", [
    (5500, "", "x" * 5500 + "c"),                    # still shown
    (5501, "", "x" * 5501 + W + "...\n"),            # held aside, the wait mark starts
    (5501, "more", "x" * 5501),
])
def test_view_limit(screen, size, held, shown):
    screen.paso, screen.pinfo_cmd = 41, held
    screen["textoinfo"].setText("x" * size)
    screen.dataAvail(b"c")
    assert screen["textoinfo"].getText() == shown
    assert screen.pinfo_cmd == (held + "c" if size > 5500 else held)


def test_wait_mark_turns_past_the_limit(screen):
    screen.paso, screen.pinfo_cmd = 41, ""
    screen["textoinfo"].setText("y" * 5501)
    ends = []
    for _ in range(5):
        screen.dataAvail(b"z\n")
        ends.append(screen["textoinfo"].getText()[5501:])
    assert ends == [W + "...\n", W + "\n", W + ".\n", W + "..\n", W + "...\n"]
    assert screen.pinfo_cmd == "z\n   " * 5


@pytest.mark.parametrize("paso,retval,pinfo_cmd,paso_after", [
    (41, 0, "out\nProcess finished", 41),
    (41, 1, "out\nProcess finished with some ERRORS", 41),
    (0, -1, "out\nProcess finished with some ERRORS", 0),
    (20, -1, "out", 21),
    (2, 8, "out", 21),
])
def test_command_end(screen, paso, retval, pinfo_cmd, paso_after):
    with open("/tmp/a.tar", "w") as f:
        f.write("partial")
    screen.paso, screen.pinfo_cmd, screen.pinfo, screen.terminado = paso, "out", "log", False
    screen.runFinished(retval)
    assert (screen.pinfo_cmd, screen.paso, screen.terminado) == (pinfo_cmd, paso_after, True)
    download = paso in (2, 20)
    assert screen.pinfo == ("log\nout" if download else "log")
    assert os.path.exists("/tmp/a.tar") != download


def test_leaving_the_log_view(screen):
    screen.callbackInstall(True)
    screen.desins()                                   # still running: nothing
    assert screen.instalando and not screen["listaA"].visible
    screen.TimerTemp.stop()
    screen.bloqueado = False
    screen["modo"].setText("Installing")
    screen.desins()
    assert not screen.instalando and screen["listaA"].visible and not screen["textoinfo"].visible
    assert screen["img_fondo"].visible and screen["key_blue"].visible and screen["key_options"].visible
    assert screen["modo"].getText() == screen.titulo and screen["key_ok"].visible


def test_start_switches_to_the_log_view(screen):
    for answer in (False, None):
        screen.callbackInstall(answer)
        assert not screen.bloqueado and screen.paso == 0
    screen.callbackInstall(True)
    assert (screen.instalando, screen.bloqueado, screen.paso, screen.pinfo) == (True, True, 1, "")
    assert screen["textoinfo"].getText() == "\n\nWait..." and screen["barrapix3_arr"].visible
    assert not any(screen[n].visible for n in ("listaA", "img_fondo", "key_green", "key_blue", "key_options", "key_ok"))
    enigma.mainloop.advance(599)
    assert screen.paso == 1
    enigma.mainloop.advance(1)
    assert screen.paso == 2 and screen["modo"].getText().startswith("Installing Entry 100 | Stuff | ")
    screen.callbackInstall(True)                      # running: a second start does nothing
    assert screen.paso == 2


DATA = "/usr/share/enigma2/picon/"


@pytest.mark.parametrize("found,configured,last,offered", [
    ("/media/usb/picon/", "/media/usb/picon/", None,
     ["/media/usb/picon/", DATA, "/media/cf/picon/", "/tmp/picon/"]),
    ("", "/media/hdd/picon/", "/media/hdd/picon/", [DATA, "/media/cf/picon/", "/media/usb/picon/", "/media/hdd/picon/",
                                                   "/tmp/picon/"]),
    ("", "/tmp/picon/", "/media/sd/", [DATA, "/media/cf/picon/", "/media/usb/picon/", "/tmp/picon/", "/media/sd/",
                                       "/tmp/picon/"]),
    ("", "", "/media/cf/", [DATA, "/media/cf/picon/", "/media/usb/picon/", "/tmp/picon/"]),
])
def test_picon_targets(kvz, screen, monkeypatch, found, configured, last, offered):
    monkeypatch.setattr(kvz, "findPicon", lambda: found)
    monkeypatch.setattr(kvz.config.misc.picon_path, "value", configured)
    monkeypatch.setattr(PiconRenderer, "lastPiconPath", last)
    select(screen, "pic.kvz")
    screen.callbackInstall(True)
    box = screen.session.current_dialog
    assert box.getTitle() == "Select picon path to install"
    assert box.list == [(f, f) for f in offered] and not screen.bloqueado
    box.cancel()
    enigma.mainloop.idle()
    assert screen.session.current_dialog is screen and not screen.bloqueado and screen.picon == ""


def test_staging_folder_is_emptied(screen):
    os.makedirs("/tmp/picon/sub")
    for name in ("old.png", ".hidden"):
        open("/tmp/picon/" + name, "w").close()
    select(screen, "pic.kvz")
    screen.callbackInstallPicon(("/tmp/picon/", "/tmp/picon/"))
    assert sorted(os.listdir("/tmp/picon")) == [".hidden", "sub"]
    assert screen.picon == "/tmp/picon/" and screen.bloqueado and screen["key_yellow"].visible


def test_start_without_a_selected_row_does_nothing(screen):
    screen.listado = []
    screen.callbackInstall(True)
    assert not screen.bloqueado and screen.paso == 0 and not screen.TimerTemp.isActive()
    assert screen["listaA"].visible


def test_flag_whose_truth_test_fails_raises_that_error(screen):
    class Undecided:
        def __bool__(self):
            raise ValueError("no truth")

    screen.bloqueado = Undecided()
    with pytest.raises(ValueError, match="no truth"):
        screen.desins()
    assert screen.instalando is False and screen["listaA"].visible
