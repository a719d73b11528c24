"""Files that are there but cannot be read: each reader of the downloads module falls back as
it does for a missing or undecodable file, and nothing that calls it fails."""
import pytest

from support import read, write
from test_background_check import Updates, armed
from test_keys_browser import catalogue, press  # noqa: F401  (fixture)

INFO, STAMP = "/usr/bin/Veltro.info", "/etc/updates.txt"
PLUGIN = "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/"
INSTALLED, VOTED = PLUGIN + "updated.txt", "/etc/dszv"
NEWS = "The news text.lastupdate[*05-06-2024 10:20:30*]\n[*ok*]"


def test_model_falls_back_to_the_generic_receptor(kvz, unreadable):
    unreadable(INFO)
    assert kvz.devcodmodelo() == ["0", "Generic receptor"]


def test_update_list_sent_without_the_stored_stamp(kvz, server, unreadable):
    unreadable(STAMP)
    server.route("updates.php", NEWS)
    assert kvz.devupdates(True, False) == ["The news text", "05-06-2024 10:20:30"]
    (query,) = server.queries("updates.php")
    assert "&simple=1&" in query and "fecha" not in query


def test_no_news_against_an_unreadable_stamp(kvz, unreadable):
    unreadable(STAMP)
    heard = []
    kvz.updates_event.append(heard.append)
    assert kvz.hayUpdates("01-01-2099 00:00:00") is False
    assert heard == [] and kvz.actualizarTXT is None


def test_background_check_counts_as_one_without_news(kvz, server, monkeypatch, unreadable):
    monkeypatch.setattr(kvz.config.misc.morvaupdates, "value", "1")
    write(INFO, "[vx4k]VX 4K\n")
    unreadable(STAMP)
    server.route("updates.php", Updates())
    heard = []
    kvz.updates_event.append(heard.append)
    assert kvz.revisasiupdates() is None
    assert armed(kvz.TimerMirar) == 43200 and kvz.TimerGoUpdates is None and heard == [False]
    assert "modelo=vx4k" in server.queries("updates.php")[0]


@pytest.mark.parametrize("path", [INFO, STAMP, INSTALLED, VOTED])
def test_browser_opens_and_blue_shows_the_news(kvz, server, open_browser, catalogue, monkeypatch,  # noqa: F811
                                               unreadable, path):
    logged = []
    monkeypatch.setattr(kvz, "wlog", logged.append)
    if path != INFO:
        write(INFO, "[vx4k]VX 4K\n")
    if path != STAMP:
        write(STAMP, "05-06-2024 10:20:30")
    unreadable(path)
    server.route("updates.php", NEWS)
    session, screen = open_browser()
    assert screen.title == "veltro Downloads :: " + ("Generic receptor" if path == INFO else "VX 4K")
    assert screen.instalados == [] and screen.votados == "" and screen.infomostrado
    assert session.current_dialog is screen                  # not newer than the stored stamp
    viewer = press(session, "blue")
    assert type(viewer) is kvz.InfoArchivo2 and viewer["respuesta"].getText().startswith("The news text")
    if path == STAMP:
        assert logged.count("updates.txt no guardado (Error)") == 2
    else:
        assert read(STAMP) == "05-06-2024 10:20:30"

