"""The browser screen opened through `main`: construction, skin, page loading and exit."""
import os
import xml.etree.ElementTree as ET

import pytest

import enigma
import Plugins.Extensions.morvaMenu.boxfacts as boxfacts
import Plugins.Extensions.morvaMenu.tlane as tlane
from support import catalogue_reply as reply, entry, folder, names, record, skins_at_import

PLUGIN = "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/"
CATS = "<Categories>"


def search(term):
    """A search for "n" and a count finds that many entries, any other term none."""
    count = int(term[1:]) if term[0] == "n" else 0
    return reply(files=[entry(str(500 + i), "Hit %d" % i, "h%d.tar.gz" % i) for i in range(count)])


@pytest.fixture
def catalogue(serve_catalogue):
    return serve_catalogue({
        "": reply([folder("7", "Skins"), folder("8", "Picons")],
                  [entry("101", "Skin A", "skin-a.tar.gz"), entry("102", "Tool", "tool.ipk", likes="0")]),
        "7": reply([folder("71", "HD"), folder("72", "SD")], [entry("201", "Blue", "blue.tar.gz")]),
        "71": reply([folder("711", "Deep")], [entry("301", "Dark", "dark.tar.gz")]),
        "711": reply([folder("7111", "Deeper")]),
        "7111": reply(files=[entry("401", "Last", "last.tar.gz")]),
    }, search)


@pytest.fixture
def opened(open_browser, catalogue):
    """`main` run with a session: gives the session and the browser screen on top."""
    boxfacts.calls.clear()
    return open_browser()


def test_main_shows_home_page(kvz, server, opened):
    session, screen = opened
    assert type(screen) is kvz.descargasKVZ and kvz.globalsession is screen and session.skin_errors == []
    assert screen.title == "veltro Downloads :: Generic receptor"
    assert screen["modo"].getText() == "  Home :: Recent Downloads" == screen.titulo
    assert names(screen) == ["<Categories>", "<Enigma2 downloads>", "skin-a.tar.gz", "tool.ipk"]
    assert [e[1].args["text"] for e in screen["listaA"].list] == [
        "<Categories>", "<Enigma2 downloads>", "Skin A | Skins", "Tool | Skins"]
    assert screen.lugar == "" and screen.carpeta == "" and kvz.anteriorlistado == [0, 0, []]
    assert screen.listado is kvz.listaini[2] and len(server.queries("datosg.php")) == 1
    assert screen["key_help"].getText() == "Press [OK] to obtain the list of categories"
    assert screen.shown and not screen["textoinfo"].visible


def test_selection_moves_help_line_and_bars(opened):
    _, screen = opened
    tlane.calls.clear()
    screen["listaA"].moveToIndex(2)
    assert screen["key_help"].getText().startswith("Size of file: 1.50 Kb | Number of Downloads: 1.234 | <10 likes\n")
    assert screen["key_green"].visible and screen["key_ok"].visible
    screen["listaA"].moveToIndex(1)
    assert screen["key_help"].getText() == "Press [OK] to go Enigma2 plugins/extensions download options"
    assert not screen["key_ok"].visible
    screen.buildList("-2", CATS)
    assert [c["barra"] for c in tlane.calls] == ["barrapix", "barrapix3"]
    assert screen["barrapix_arr"].visible and not screen["barrapix3_arr"].visible


@pytest.mark.parametrize("digits", [19, 400, 4301])   # past 64 bits, past a float, past the runtime's int text
def test_numbers_too_large_to_hold_count_as_0(kvz, catalogue, open_browser, digits):
    big = "9" * digits
    catalogue.pages[""] = reply(files=[record(id="101", nombre="Big", carpeta="Skins", archivo="big.tar",
                                              fecha="01-02-2024", ndescargas=big, tamano=big, idcat="3", nlikes=big)])
    session, screen = open_browser()
    assert screen.listado[2][4] == 0
    screen["listaA"].moveToIndex(2)
    assert screen["key_help"].getText().startswith("Size of file: 0 bytes | Number of Downloads: 0\n")
    assert not any(p.args.get("png") and "vgreen" in p.args["png"].path for p in screen["listaA"].list[2][1:])
    session.press("ok")
    details = session.current_dialog
    assert type(details) is kvz.InfoArchivo
    assert "Size of file: 0 bytes\nUpload Date" in details["respuesta"].getText()
    assert "Number of Downloads: 0\n" in details["respuesta"].getText()
    assert details["key_totg"].getText() == "(Unrated)"


def test_methods_without_work_do_nothing(opened):
    _, screen = opened
    before = dict(vars(screen))
    assert screen.muestrasat() is None and screen.dessat() is None
    assert vars(screen) == before


def test_skin_widgets_are_the_components(opened):
    session, screen = opened
    widgets = [w.get("name") for w in ET.fromstring(screen.skin).iter("widget")]
    assert len(widgets) == 20 and sorted(widgets) == sorted(
        k for k, v in screen.items() if not k.endswith("actions") and k != "setupActions")
    assert sorted(k for k in screen if k.endswith("actions") or k == "setupActions") == [
        "coloractions", "directionactions", "menuactions", "numberactions", "setupActions"]


@pytest.mark.parametrize("hd,size,green,folders", [
    (True, "1500,915", ("26,876", "52,37"), {"kvz": 4, "imgvk": 4}),
    (False, "1000,610", ("26,581", "35,29"), {"kvz": 8}),
])
def test_skin_variants(hd, size, green, folders):
    errors, got_size, title, got_green, pics = skins_at_import(hd, """
        scr = s.open(kvz.descargasKVZ)
        root = ET.fromstring(kvz.descargasKVZ.skin)
        pics = [e.get("pixmap") for e in root if e.get("pixmap")]
        g = [e for e in root if e.get("name") == "img_green"][0]
        print(json.dumps([s.skin_errors, root.get("size"), root.get("title"), [g.get("position"), g.get("size")], pics]))
    """)
    assert errors == [] and got_size == size and title == "veltro Downloads" and tuple(got_green) == green
    count = {}
    for p in pics:
        key = "kvz" if p.startswith(PLUGIN + "img/") else "imgvk" if "/morvaMenu/imgvk/" in p else p
        count[key] = count.get(key, 0) + 1
    assert count == folders
    for p in pics:
        if p.startswith(PLUGIN):
            assert os.path.isfile(p), p


@pytest.mark.parametrize("installed,voted,instalados,votados", [
    (b"ab\nabc\n\nabcd\r\n", b"12,5,\n", ["abc", "abcd"], "12,5,\n"),
    (None, None, [], ""),
    (b"\xff\xfe broken", b"\xff,", [], ""),     # undecodable: no marks, the browser still opens
    ("dir", "dir", [], ""),                     # unreadable
])
def test_construction_reads_marks(kvz, opened_factory, installed, voted, instalados, votados):
    for path, content in ((PLUGIN + "updated.txt", installed), ("/etc/dszv", voted)):
        if content == "dir":
            os.makedirs(path)
        elif content is not None:
            with open(path, "wb") as f:
                f.write(content)
    _, screen = opened_factory()
    assert screen.instalados == instalados and screen.votados == votados


@pytest.fixture
def opened_factory(open_browser, catalogue):
    return open_browser


def test_construction_state_and_timers(kvz, opened_factory):
    stopped = enigma.eTimer()
    stopped.start(1000)
    kvz.TimerMirar, kvz.TimerGoUpdates, kvz.valor_ordenar = stopped, None, "likes"
    boxfacts.calls.clear()
    _, screen = opened_factory()
    assert not stopped.isActive() and kvz.valor_ordenar == ""
    assert boxfacts.calls == [()]                     # no image information file
    assert (screen.categoria_ini, screen.categoria_ini2, screen.tiempotimer, screen.instalando) == (None, None, 600, False)
    assert not screen["key_red"].visible and not screen["img_red"].visible
    assert screen["key_options"].getText() == "Options/Search..."
    help_keys = [[k for k, _ in actions] for _, _, actions in screen.helpList]
    assert help_keys == [["green", "blue", "yellow"], ["menu"], ["left", "right", "up", "down", "ok", "back"],
                         ["0", "1", "2", "3"]]
    with open("/usr/bin/Veltro.info", "w") as f:
        f.write("[vx4k]VX 4K\n")
    boxfacts.calls.clear()
    _, screen = opened_factory()
    assert boxfacts.calls == [] and screen.title == "veltro Downloads :: VX 4K"


@pytest.mark.parametrize("keys,present,fetched", [(None, None, False), ((True, True), "plugin.pyo", False),
                                                  ((True, False), None, False), ((True, True), None, True)])
def test_sibling_skin_list(kvz, opened_factory, monkeypatch, keys, present, fetched):
    import Components.config as cfg
    import Plugins.Extensions.morvaMenu.velcvsd.velcvsd as velcvsd
    calls = []
    monkeypatch.setattr(kvz, "descargaArchivo", lambda: calls.append("skins"))
    velcvsd.calls.clear()
    if keys:
        sibling = cfg.ConfigSubsection()
        sibling.enable, sibling.ready = cfg.ConfigYesNo(keys[0]), cfg.ConfigYesNo(keys[1])
        monkeypatch.setattr(cfg.config.plugins, "qovamaster", sibling, raising=False)
    else:
        monkeypatch.delattr(cfg.config.plugins, "qovamaster", raising=False)
    if present:
        os.makedirs("/usr/lib/enigma2/python/Plugins/Extensions/qovaConverter", exist_ok=True)
        open("/usr/lib/enigma2/python/Plugins/Extensions/qovaConverter/" + present, "w").close()
    _, screen = opened_factory()
    assert (calls == ["skins"], velcvsd.calls == [()]) == (fetched, fetched)


def test_navigation_and_back_pages(kvz, server, opened):
    _, screen = opened
    home = screen.listado
    screen.buildList("-2", CATS)
    assert names(screen) == ["<Home>", "Picons", "Skins"] and screen["modo"].getText() == " Categories :: 2 Folder(s)"
    assert kvz.anteriorlistado[2] is home and (screen.numcar, screen.numarc) == (2, 0)
    assert len(server.queries("datosg.php")) == 1          # the category list came from the cache
    screen.buildList("7", "Skins")
    assert screen.lugar == CATS + "/*/Skins" and names(screen)[:2] == ["<Home>", "<Back>"]
    assert screen["modo"].getText() == " Categories >> Skins :: 2 Folder(s) :: 1 File(s) | by Latest Downloads"
    screen.buildList("71", "HD")
    level2 = kvz.anteriorlistado[2]
    screen.buildList("711", "Deep")                        # depth 4: not saved
    assert kvz.anteriorlistado[2] is level2
    screen.buildList("7111", "Deeper")
    assert screen.lugar.count("/*/") == 4 and kvz.anteriorlistado[2] is level2
    screen.buildList("0")
    assert screen.lugar == CATS + "/*/Skins/*/HD/*/Deep" and screen.listado is level2
    for lugar in (CATS + "/*/Skins/*/HD", CATS + "/*/Skins"):
        screen.buildList("0")
        assert screen.lugar == lugar and screen.listado is level2
    screen.buildList("0")
    assert screen.lugar == CATS and names(screen) == ["<Home>", "Picons", "Skins"]
    screen.buildList()
    assert screen.listado is home and len(server.queries("datosg.php")) == 5


def test_reload_keeps_breadcrumb_and_saves_nothing(kvz, server, opened):
    _, screen = opened
    screen.buildList("-2", CATS)
    screen.buildList("7", "Skins")
    saved, counts = kvz.anteriorlistado, (screen.numcar, screen.numarc)
    screen.buildList(screen.carpeta, screen.lugar, True)
    assert screen.lugar == CATS + "/*/Skins" and kvz.anteriorlistado is saved and (screen.numcar, screen.numarc) == counts
    assert kvz.listaini is None
    screen.buildList()
    assert server.queries("datosg.php")[-1].count("categoria") == 0 and len(server.queries("datosg.php")) == 4


@pytest.mark.parametrize("term,box", [
    ("zero", ("No matches found for:\n[zero]", 12)),
    ("n59", None),                                        # 60 rows with the Home row
    ("n60", ("Found more than 60 matches.\nIt shows only the first 60 results.\n"
             "Use search terms more restrictive than:\n[n60]", 15)),
])
def test_search_pages_and_boxes(kvz, opened, term, box):
    session, screen = opened
    screen.buildList(term, "Search of [" + term + "]")
    assert screen.lugar == "Search of [" + term + "]" and screen.listado[0][2] == "-1"
    top = session.current_dialog
    if box is None:
        assert top is screen
    else:
        assert (top.text, top.type, top.timeout) == (box[0], top.TYPE_INFO, box[1]) and top.title == ""


def test_error_page_and_retry_row(kvz, catalogue, opened):
    _, screen = opened
    screen.buildList("-2", CATS)
    title, saved = screen.titulo, kvz.anteriorlistado
    catalogue.down = True
    for _ in range(2):
        tlane.calls.clear()
        screen.buildList("7", "Skins")
        assert screen.listado == [["<Retry>", "d", "retry"] + [None] * 6,
                                  ["<Enigma2 downloads>", "d", "-3"] + [None] * 6]
        assert screen["modo"].getText() == " URL Request error. Check internet conection."
        assert screen["textoinfo"].visible and screen["textoinfo"].getText().startswith("\n" * 6 + "URL Request error.")
        assert screen["listaA"].visible and screen["img_fondo"].visible
        assert len(tlane.calls) == 4                      # the text view's bars, then the list's
        assert screen["key_help"].getText() == "Press [OK] to retry"
        assert (screen.titulo, screen.num_archivos, kvz.anteriorlistado) == (title, 0, saved)
        screen.lugar = CATS                               # as a retry keeps it for the same target
    catalogue.down = False
    screen.buildList("-3", "Enigma2 downloads")
    assert [r[2] for r in screen.listado] == ["-1", "opdwn", "opman"]


@pytest.mark.parametrize("setting,armed", [("1", True), ("2", True), ("0", False)])
def test_exit_clears_caches_and_arms_check(kvz, server, opened, setting, armed):
    session, screen = opened
    kvz.config.misc.morvaupdates.value = setting
    try:
        screen.buildList("-2", CATS)
        screen.exit()
        enigma.mainloop.idle()
    finally:
        kvz.config.misc.morvaupdates.value = "1"
    assert session.closed == [(screen, (True,))] and session.current_dialog is None
    assert (kvz.listaini, kvz.listacarpetas, kvz.anteriorlistado) == (None, None, None)
    timer = kvz.TimerMirar
    assert (timer is not None and timer.isActive()) == armed
    if armed:
        assert enigma.mainloop.next_due() == 43200 * 1000
    kvz.valor_ordenar = "likes"
    kvz.main(session)
    assert kvz.valor_ordenar == "" and len(server.queries("datosg.php")) == 2


def test_start_category(kvz, opened_factory):
    from StartEnigma import Session
    session = Session()
    screen = session.open(kvz.descargasKVZ, "7", "Skins")
    assert screen.lugar == CATS + "/*/Skins" and screen.categoria_ini is None and screen.categoria_ini2 == "7"
    assert kvz.listaini is not None and kvz.anteriorlistado[2] is kvz.listaini[2]
