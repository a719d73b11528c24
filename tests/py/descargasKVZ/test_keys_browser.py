"""The browser driven by key presses: the keys in the three screen states, the OK dispatcher,
the options menu with search and sort order, and the software-manager shortcuts."""
import sys

import pytest

import enigma
from support import Reply, catalogue_reply as reply, entry, folder, names, press, select

CATS = "<Categories>"


def search(term):
    """A search finds one entry per character of the term, beside the folder Skins."""
    return reply([folder("7", "Skins")], [entry(str(500 + i), "Hit %d" % i, "h%d.tar" % i) for i in range(len(term))])


def pages():
    """The pages by category id: the home page, Skins and its folder HD."""
    return {
        "": reply([folder("7", "Skins")], [entry("101", "Skin A", "skin-a.tar.gz"),
                                           entry("102", "Tool", "tool.ipk", likes="0")]),
        "7": reply([folder("71", "HD")], [entry("201", "Blue", "blue.tar.gz")]),
        "71": reply(files=[entry("301", "Dark", "dark.tar.gz")]),
    }


@pytest.fixture
def catalogue(serve_catalogue, server):
    server.route("updates.php", Reply("", status=503))    # no news unless a test serves them
    return serve_catalogue(pages(), search)


@pytest.fixture
def browser(open_browser, catalogue):
    """`main` run with a session: the session and the browser screen on top, on its home page."""
    return open_browser()


def catalogue_queries(server):
    return [q for q in server.queries("datosg.php") if "&like=" not in q]


def set_state(screen, state):
    """The flags the installation sets: running, or its log shown after it ended."""
    screen.bloqueado, screen.instalando = {"list": (False, False), "running": (True, True),
                                           "log": (False, True)}[state]
    if state != "list":
        screen["textoinfo"].setText("log line\n" * 40)


ALL_KEYS = ["up", "down", "left", "right", "back", "yellow", "blue", "0", "1", "2", "3", "ok", "green", "menu"]


# ---- the three states ----

def test_installation_running_every_key_does_nothing(kvz, server, browser):
    session, screen = browser
    set_state(screen, "running")
    before = (list(names(screen)), screen["listaA"].getSelectionIndex(), len(server.requests))
    for key in ALL_KEYS:
        assert session.press(key)                          # the screen binds it, and ignores it
        assert session.current_dialog is screen, key
    assert (names(screen), screen["listaA"].getSelectionIndex(), len(server.requests)) == before
    assert (screen.bloqueado, screen.instalando) == (True, True)


@pytest.mark.parametrize("keys,page", [(["down"], 2), (["right"], 2), (["up"], 0), (["left"], 0),
                                       (["down", "down", "up"], 2)])
def test_log_view_moves_the_log_by_pages(browser, keys, page):
    session, screen = browser
    set_state(screen, "log")
    screen["textoinfo"].pageDown()
    selected = screen["listaA"].getSelectionIndex()
    press(session, *keys)
    assert screen["textoinfo"].page == page and screen["listaA"].getSelectionIndex() == selected
    assert screen.instalando and session.current_dialog is screen


def test_log_view_yellow_restarts_gui_and_blue_opens_news(kvz, server, browser):
    from Screens.Standby import TryQuitMainloop
    session, screen = browser
    set_state(screen, "log")
    top = press(session, "yellow")
    assert type(top) is TryQuitMainloop and top.retvalue == 3
    session.close(top)
    enigma.mainloop.idle()
    server.route("updates.php", "The news\n[*ok*]")
    top = press(session, "blue")
    assert type(top) is kvz.InfoArchivo2 and screen.instalando


@pytest.mark.parametrize("key,page", [("2", ""), ("3", "-2")])
def test_log_view_number_keys_load_pages_and_stay_in_log_state(browser, key, page):
    session, screen = browser
    set_state(screen, "log")
    press(session, key)
    assert screen.carpeta == page and screen.instalando and not screen.bloqueado
    assert screen["listaA"].visible and not screen["textoinfo"].visible


@pytest.mark.parametrize("key", ["back", "ok", "green", "menu"])
def test_log_view_keys_that_leave_the_log(browser, key):
    session, screen = browser
    set_state(screen, "log")
    top = press(session, key)
    assert top is screen and not screen.instalando and screen["listaA"].visible


@pytest.mark.parametrize("key,want", [("0", "kvzVirtualKeyboard"), ("1", "HelpMenu")])
def test_log_view_search_and_help_open(browser, key, want):
    session, screen = browser
    set_state(screen, "log")
    assert type(press(session, key)).__name__ == want


# ---- list view ----

@pytest.mark.parametrize("rows,start,keys,want", [
    (4, 0, ["up"], 3),                     # first row: up wraps to the last
    (4, 3, ["down"], 0),                   # last row: down wraps to the first
    (4, 1, ["down", "down"], 3),
    (4, 2, ["up"], 1),
    (1, 0, ["up", "down"], 0),             # a one-row list keeps its row
])
def test_list_view_up_down_wrap(browser, rows, start, keys, want):
    session, screen = browser
    screen.listado = screen.listado[:rows]
    screen.crealistado()
    screen["listaA"].moveToIndex(start)
    press(session, *keys)
    assert screen["listaA"].getSelectionIndex() == want


def test_list_view_page_keys_move_the_list_without_wrapping(browser):
    session, screen = browser
    screen.listado = screen.listado * 6                   # 24 rows, pages of 10
    screen.crealistado()
    press(session, "right", "right")
    assert screen["listaA"].getSelectionIndex() == 20
    press(session, "right")
    assert screen["listaA"].getSelectionIndex() == 23
    press(session, "left", "left", "left")
    assert screen["listaA"].getSelectionIndex() == 0


@pytest.mark.parametrize("answer,stays", [("back", True), ("no", True), ("yes", False)])
def test_back_asks_before_exit(kvz, browser, answer, stays):
    session, screen = browser
    box = press(session, "back")
    assert (box.text, box.type, box.title) == ("Do you want to exit?", box.TYPE_YESNO, "veltro Downloads")
    keys = {"back": ["back"], "no": ["down", "ok"], "yes": ["ok"]}[answer]
    press(session, *keys)
    assert (session.current_dialog is screen) == stays
    assert (kvz.listaini is not None) == stays


@pytest.mark.parametrize("key", ["yellow", "reload-row"])
def test_yellow_and_reload_reload_the_page_forced(kvz, server, browser, key):
    session, screen = browser
    press(session, "3")
    select(screen, "Skins")
    press(session, "ok")
    saved, n = kvz.anteriorlistado, len(catalogue_queries(server))
    if key == "yellow":
        press(session, "yellow")
    else:
        menu = press(session, "menu")
        press(session, menu.keys[[r[1] for r in menu.list].index("reload")])
    assert screen.lugar == CATS + "/*/Skins" and kvz.anteriorlistado is saved
    assert len(catalogue_queries(server)) == n + 1 and catalogue_queries(server)[-1].count("categoria=7")


def test_number_keys_go_home_and_to_categories(browser):
    session, screen = browser
    press(session, "3")
    assert (screen.carpeta, screen.lugar, names(screen)) == ("-2", CATS, ["<Home>", "Skins"])
    press(session, "2")
    assert (screen.carpeta, screen.lugar) == ("", "")


def test_help_menu_lists_the_keys_and_runs_nothing(browser):
    from Screens.HelpMenu import HelpMenu
    session, screen = browser
    press(session, "3")
    menu = press(session, "1")
    assert type(menu) is HelpMenu
    assert [(l[2], l[3]) for l in menu.lines] == [
        ("green", "Send for current entry: Like"), ("blue", "Show veltro News"), ("yellow", "Reload screen"),
        ("menu", "Options menu"), ("left", "Page Up"), ("right", "Page Down"), ("up", "Move Up"),
        ("down", "Move Down"), ("ok", "View Details/Install | Open category"), ("back", "Exit"),
        ("0", "Downloads Search"), ("1", "Remote control help"), ("2", "Go to Home"), ("3", "Go to Categories")]
    press(session, *["down"] * 12, "ok")                   # the line of key 2
    assert session.current_dialog is screen and screen.carpeta == "-2"


# ---- OK dispatcher ----

def test_ok_on_navigation_and_folder_rows(kvz, browser):
    session, screen = browser
    select(screen, "<Categories>")
    press(session, "ok")
    assert (screen.carpeta, screen.lugar) == ("-2", CATS)
    select(screen, "Skins")
    press(session, "ok")
    assert (screen.carpeta, screen.lugar) == ("7", CATS + "/*/Skins")
    select(screen, "HD")
    press(session, "ok")
    assert screen.lugar == CATS + "/*/Skins/*/HD"
    select(screen, "<Back>")
    press(session, "ok")
    assert screen.lugar == CATS + "/*/Skins"
    select(screen, "<Home>")
    press(session, "ok")
    assert (screen.carpeta, screen.lugar) == ("", "")
    select(screen, "<Enigma2 downloads>")
    press(session, "ok")
    assert (screen.carpeta, screen.lugar) == ("-3", "Enigma2 downloads")


def test_ok_on_folder_of_search_result_hangs_it_below_categories(browser):
    session, screen = browser
    keyboard = press(session, "0")
    keyboard.type("abc")
    press(session, "ok")
    assert screen.lugar == "Search of [abc]"
    select(screen, "Skins")
    press(session, "ok")
    assert screen.lugar == CATS + "/*/Skins"
    select(screen, "<Back>")
    press(session, "ok")
    assert screen.lugar == CATS and names(screen) == ["<Home>", "Skins"]


def test_ok_on_retry_row_reloads_the_failed_page(catalogue, server, browser):
    session, screen = browser
    press(session, "3")
    catalogue.down = True
    select(screen, "Skins")
    press(session, "ok")
    assert names(screen) == ["<Retry>", "<Enigma2 downloads>"]
    catalogue.down = False
    select(screen, "<Retry>")
    box = press(session, "ok")
    assert (box.text, box.type, box.timeout, box.title) == ("Retring server conection...", box.TYPE_INFO, 4, "")
    n = len(catalogue_queries(server))
    enigma.mainloop.advance(999)
    assert len(catalogue_queries(server)) == n
    enigma.mainloop.advance(1)
    assert len(catalogue_queries(server)) == n + 1 and "HD" in names(screen)
    enigma.mainloop.advance(3000)
    assert session.current_dialog is screen


def test_browser_left_before_its_retry_fetches_nothing(catalogue, server, browser):
    session, screen = browser
    catalogue.down = True
    press(session, "yellow")
    select(screen, "<Retry>")
    press(session, "ok", "ok")                             # the retry box goes at once
    press(session, "back", "ok")                           # "Do you want to exit?" -> Yes
    assert session.dialog_stack == [] and screen._closed
    n = len(catalogue_queries(server))
    enigma.mainloop.advance(2000)
    assert len(catalogue_queries(server)) == n


def test_ok_on_file_row_opens_details(kvz, browser):
    session, screen = browser
    select(screen, "skin-a.tar.gz")
    details = press(session, "ok")
    assert type(details) is kvz.InfoArchivo


def test_ok_does_nothing_on_an_empty_list(browser):
    session, screen = browser
    screen.listado = []
    screen.crealistado()
    assert session.press("ok") and session.current_dialog is screen


@pytest.mark.parametrize("key", ["ok", "green"])
def test_up_then_a_key_does_nothing_on_an_empty_list(browser, key):
    session, screen = browser
    screen.listado = []
    screen.crealistado()
    session.press("up")                                   # wraps to the index before the first row
    assert session.press(key) and session.current_dialog is screen


# ---- options menu, search and sort order ----

def menu_rows(menu):
    return [(text, id, key) for (text, id), key in zip(menu.list, menu.keys)]


SEP = "-" * 168


def test_menu_on_home_page_with_a_file_selected(kvz, browser):
    from Screens.ChoiceBox import ChoiceBox
    session, screen = browser
    select(screen, "skin-a.tar.gz")
    menu = press(session, "menu")
    assert type(menu) is ChoiceBox and menu.title == "veltro Downloads Options"
    assert menu_rows(menu) == [
        ("Downloads Search ", "search", "0"), ("Remote control help ", "help", "1"), (SEP, "", ""),
        ("Reload screen ", "reload", "yellow"), ("Go to Home ", "-1", "2"), ("Go to Categories ", "-2", "3"),
        (SEP, "", ""),
        ("Show on home Latest Downloads(*) ", "fecha", "5"), ("Show on home Top Rated ", "likes", "6"),
        ("Show on home Top Downloads ", "descargas", "7"), (SEP, "", ""),
        ("Enigma2 downloads ", "opdwn", ""), (SEP, "", ""),
        ("Like -> Skin A | Skins", "votopos", "green"), (SEP, "", ""),
        ("Show veltro News ", "updatelog", "blue")]


@pytest.mark.parametrize("page,order,rows", [
    # a folder page in likes order: four sort rows, the mark on "Top Rated"
    ("7", "likes", [("Order by Latest Downloads ", "fecha", "5"), ("Order by Top Rated(*) ", "likes", "6"),
                    ("Order by Top Downloads ", "descargas", "7"), ("Order by Name of download ", "nombre", "8"),
                    (SEP, "", "")]),
    # the home page is never in name order: its latest row carries the mark
    ("", "nombre", [("Show on home Latest Downloads(*) ", "fecha", "5"), ("Show on home Top Rated ", "likes", "6"),
                    ("Show on home Top Downloads ", "descargas", "7"), (SEP, "", "")]),
    ("-2", "", []),                         # no files: no sort rows and no separator of their own
])
def test_menu_sort_rows(kvz, browser, page, order, rows):
    session, screen = browser
    if page == "7":
        press(session, "3")
        select(screen, "Skins")
        press(session, "ok")
    elif page == "-2":
        press(session, "3")
    kvz.valor_ordenar = order
    screen["listaA"].moveToIndex(0)                        # a navigation row: no vote row
    got = menu_rows(press(session, "menu"))
    start = 7
    end = got.index(("Enigma2 downloads ", "opdwn", ""))
    assert got[start:end] == rows
    assert got[end + 1:] == [(SEP, "", ""), ("Show veltro News ", "updatelog", "blue")]


@pytest.mark.parametrize("key,order,query", [
    ("5", "", None), ("6", "likes", "ordenar=likes"), ("7", "descargas", "ordenar=descargas"),
    ("8", "nombre", "ordenar=nombre"),
])
def test_menu_sort_orders_reload_the_page(kvz, server, browser, key, order, query):
    session, screen = browser
    kvz.valor_ordenar = "likes"
    press(session, "3")
    select(screen, "Skins")
    press(session, "ok")
    press(session, "menu", key)
    assert kvz.valor_ordenar == order and screen.lugar == CATS + "/*/Skins"
    last = catalogue_queries(server)[-1]
    assert "categoria=7" in last
    assert (query in last) if query else ("ordenar" not in last)


@pytest.mark.parametrize("row,check", [
    ("search", lambda s, scr: type(s.current_dialog).__name__ == "kvzVirtualKeyboard"),
    ("help", lambda s, scr: type(s.current_dialog).__name__ == "HelpMenu"),
    ("-1", lambda s, scr: scr.carpeta == "" and s.current_dialog is scr),
    ("-2", lambda s, scr: scr.carpeta == "-2"),
    ("opdwn", lambda s, scr: (scr.carpeta, scr.lugar) == ("-3", "Enigma2 downloads")),
    ("votopos", lambda s, scr: s.current_dialog.type == s.current_dialog.TYPE_YESNO),
    ("", lambda s, scr: s.current_dialog is scr and scr.carpeta == "7"),      # a separator
    (None, lambda s, scr: s.current_dialog is scr and scr.carpeta == "7"),    # menu left with back
])
def test_menu_answers(browser, row, check):
    session, screen = browser
    press(session, "3")
    select(screen, "Skins")
    press(session, "ok")
    select(screen, "blue.tar.gz")
    menu = press(session, "menu")
    if row is None:
        press(session, "back")
    else:
        press(session, *["down"] * [r[1] for r in menu.list].index(row), "ok")
    assert check(session, screen)


def test_menu_news_row_forces_the_news(kvz, server, browser):
    session, screen = browser
    server.route("updates.php", "The news\n[*ok*]")
    press(session, "menu", "blue")
    assert type(session.current_dialog) is kvz.InfoArchivo2


def test_menu_start_category_row(kvz, catalogue):
    from StartEnigma import Session
    session = Session()
    screen = session.open(kvz.descargasKVZ, "7", "Skins")
    press(session, "2")
    rows = menu_rows(press(session, "menu"))
    assert ("Go to  :: Categories >> Skins ", "catini", "4") in rows
    press(session, "4")
    assert (screen.carpeta, screen.lugar) == ("7", CATS + "/*/Skins")


def test_title_line_and_menu_use_the_screens_methods(kvz, catalogue):
    """formateatitulo and dev_valorOrdenar replaced on the screen, as any of its methods can be."""
    from StartEnigma import Session
    session = Session()
    screen = session.open(kvz.descargasKVZ, "7", "Skins")
    screen.formateatitulo = lambda texto: " <" + texto + ">"
    screen.dev_valorOrdenar = lambda texto: "[%s]" % texto
    press(session, "3")
    assert screen["modo"].getText() == "  <%s> :: 1 Folder(s)" % CATS
    select(screen, "Skins")
    press(session, "ok")
    assert screen["modo"].getText() == "  <%s/*/Skins> :: 1 Folder(s) :: 1 File(s) | by Latest Downloads" % CATS
    rows = menu_rows(press(session, "menu"))
    assert ("Go to  <%s/*/Skins> " % CATS, "catini", "4") in rows
    assert [r[0] for r in rows if r[1] in ("fecha", "likes", "descargas", "nombre")] == [
        "Order by Latest Downloads[] ", "Order by Top Rated[likes] ", "Order by Top Downloads[descargas] ",
        "Order by Name of download[nombre] "]


def test_menu_without_start_category_has_no_key_4(browser):
    session, screen = browser
    menu = press(session, "menu")
    assert "4" not in menu.keys and "catini" not in [r[1] for r in menu.list]


@pytest.mark.parametrize("typed,searched,box", [
    ("ab", False, True), ("abc", True, False), ("   ", True, False), ("", False, False), (None, False, False)])
def test_search_terms(server, browser, typed, searched, box):
    session, screen = browser
    keyboard = press(session, "0")
    assert (keyboard.titulo, keyboard.text) == ("Search download:", "")
    n = len(catalogue_queries(server))
    if typed is None:
        top = press(session, "back")
    else:
        keyboard.type(typed)
        top = press(session, "ok")
    assert (len(catalogue_queries(server)) == n + 1) == searched
    if searched:
        assert screen.lugar == "Search of [%s]" % typed and len(names(screen)) == 2 + len(typed)
    if box:
        assert (top.text, top.type, top.timeout, top.title) == (
            "The search term must be at least 3 characters!", top.TYPE_INFO, 8, "veltro Downloads")
        enigma.mainloop.advance(8000)
    assert session.current_dialog is screen
    assert screen.busqueda == (typed or "")
    assert press(session, "0").text == (typed or "")     # the keyboard offers the last term again


def test_name_order_on_a_search_runs_the_search_again(kvz, server, browser):
    session, screen = browser
    keyboard = press(session, "0")
    keyboard.type("abcd")
    press(session, "ok")
    press(session, "menu", "8")
    last = catalogue_queries(server)[-1]
    assert "buscar=abcd" in last and "ordenar=nombre" in last and screen.lugar == "Search of [abcd]"


# ---- software-manager shortcuts ----

MANAGERS = {"opman": ("Plugins.SystemPlugins.SoftwareManager.plugin", "PluginManager"),
            "opdwn": ("Screens.PluginBrowser", "PluginDownloadBrowser")}


@pytest.mark.parametrize("row", ["opman", "opdwn"])
@pytest.mark.parametrize("present", [True, False])
def test_shortcuts_with_and_without_host_screens(kvz, server, open_browser, catalogue, monkeypatch, row, present):
    # News fetched at the first show: a return from a dialog then asks the server nothing
    server.route("updates.php", "The news\n[*ok*]")
    session, screen = open_browser()
    module, cls = MANAGERS[row]
    if not present:
        monkeypatch.setitem(sys.modules, module, None)
    press(session, "2")
    select(screen, "<Enigma2 downloads>")
    press(session, "ok")
    page, n = list(names(screen)), len(server.requests)
    screen["listaA"].moveToIndex([r[2] for r in screen.listado].index(row))
    top = press(session, "ok")
    if present:
        assert type(top).__name__ == cls and top.args == ()
    else:
        assert (top.text, top.type, top.timeout, top.title) == (
            "Unable to find Enigma2 software manager!!!", top.TYPE_ERROR, -1, "veltro Downloads")
    press(session, "back")
    assert session.current_dialog is screen and names(screen) == page and len(server.requests) == n
    assert screen.listado[screen["listaA"].getSelectionIndex()][2] == row


@pytest.mark.parametrize("present", [True, False])
@pytest.mark.parametrize("answer", ["ok", "back"])
def test_software_update_question(browser, monkeypatch, present, answer):
    session, screen = browser
    if not present:
        monkeypatch.setitem(sys.modules, "Screens.SoftwareUpdate", None)
    screen.abreopenpli("opsu")                             # no row or key of the browser asks for it
    box = session.current_dialog
    assert box.text == "Do yo want launch download software Enigma2 manager for install new updates?"
    assert (box.type, box.title) == (box.TYPE_YESNO, "veltro Downloads")
    top = press(session, answer)
    if answer == "back":
        assert top is screen
    elif present:
        assert type(top).__name__ == "UpdatePlugin"
    else:
        assert top.text == "Unable to find Enigma2 software manager!!!"
