"""The road of one installation, by key presses only, against the sample catalogue: the browser,
the news opening by itself, the details with their preview, the installation with its live log,
the result box and the GUI restart; then the files on disk and what the server was told."""
import os

import pytest

import sample_catalogue as sample
from support import pump

PLUGIN = "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/"
PICONS = "/usr/share/enigma2/picon/"

ROADS = {
    "archive": dict(row=2, archivo="skin-oceanhd_1.0.tar", id="101", extra_keys=[],
                    disk={"/usr/share/enigma2/OceanHD/skin.xml": b"<skin><!-- Ocean HD --></skin>\n",
                          "/etc/oceanhd.installed": b"Ocean HD ready\n"},
                    log="tar -xvf '/tmp/skin-oceanhd_1.0' -C '/'"),
    "picons": dict(row=3, archivo="picons-19e.kvz", id="102", extra_keys=["ok"],   # first picon folder
                   disk={PICONS + sample.PICONS[0]: None, PICONS + sample.PICONS[1]: None},
                   log="tar -xvzf '/tmp/picons-19e' -C '%s'" % PICONS),
    "package": dict(row=4, archivo="enigma2-plugin-extensions-demo_1.0_all.ipk", id="103", extra_keys=[],
                    disk={"/usr/lib/enigma2/python/Plugins/Extensions/DemoPlugin/plugin.py": b"# demo plug-in\n"},
                    log="opkg install --force-overwrite '/tmp/enigma2-plugin-extensions-demo_1.0_all'"),
}


@pytest.fixture
def road(open_browser, server):
    catalogue = sample.SampleCatalogue().install(server)
    with open("/etc/updates.txt", "w") as f:
        f.write(sample.SEEN_STAMP)
    session, _ = open_browser()
    pump()
    return session, catalogue


def press(session, *keys):
    for key in keys:
        assert session.press(key), key
        pump()


def top(session):
    return type(session.current_dialog).__name__


@pytest.mark.parametrize("kind", ROADS)
def test_installation_road(kvz, road, kind):
    session, catalogue = road
    case = ROADS[kind]

    # The server lists news newer than the stored stamp: the news screen opens by itself.
    assert top(session) == "InfoArchivo2"
    assert "[*Skin Ocean HD*] New skin" in session.current_dialog["respuesta"].getText()
    press(session, "back")
    browser = session.current_dialog
    assert top(session) == "descargasKVZ"
    assert [r[0] for r in browser.listado][2:] == [e[3] for e in sample.ENTRIES]
    assert open("/etc/updates.txt").read() == sample.NEWS_STAMP

    press(session, *["down"] * case["row"])
    assert browser.listado[browser["listaA"].getSelectionIndex()][0] == case["archivo"]
    press(session, "ok")
    details = session.current_dialog
    assert top(session) == "InfoArchivo"
    assert details["imagen"].instance.pixmap is not None          # the preview was fetched and shown

    press(session, "yellow")
    assert session.current_dialog.text.startswith("Do you want to install?")
    press(session, "ok", *case["extra_keys"])
    result = session.current_dialog
    assert top(session) == "MessageBox" and result.text.startswith("Installation Completed")
    log_view = browser["textoinfo"].getText()
    assert "Downloading [%s]" % kvz.quitaextension(case["archivo"]) in log_view
    assert log_view.count("[COMPLETED]") == 3

    press(session, "ok")                       # the result box, then the log view stays
    assert session.current_dialog is browser and browser.instalando and not browser.bloqueado
    press(session, "yellow")
    assert top(session) == "TryQuitMainloop" and session.current_dialog.retvalue == 3

    for path, content in case["disk"].items():
        assert os.path.isfile(path), path
        if content is not None:
            assert open(path, "rb").read() == content
    assert not os.path.exists("/tmp/" + case["archivo"])
    assert open(PLUGIN + "updated.txt").read() == kvz.quitaextension(case["archivo"]) + "\n"
    assert open("/tmp/dwn_install_veltro.log").read().splitlines()[0] == case["log"]
    assert catalogue.downloads == [case["id"]]
