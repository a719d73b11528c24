"""The entry details screen against the local server: details text, vote state, likes bar,
close codes back to the browser, and the preview picture fetched with the real wget."""
import os
import struct

import pytest

import enigma
import Plugins.Extensions.morvaMenu.tlane as tlane
from support import Reply, entry, record, skins_at_import

PLUGIN = "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/"
KEY_TOTR = [("InfoArchivo", "widget without component", "key_totr")]   # a skin widget no code fills
RULE = "-" * 91


HOME = (".categorias:|:\n\n:|:.categoriasfin:|:\n" + entry("101", "Skin A", "skin-a.tar.gz", "7") + "\n"
        + entry("102", "Tool", "tool.ipk", "0") + "\ncategoriasfin2:|:\n[*ok*]")


def details(imagen="shot.png", version="2.1"):
    return record(categoria="Skins", version=version, idioma="Spanish", versionvel="7.x", imagen=imagen,
                  modelos="all", descripcion="Dark skin\nwith two lines") + "\n[*ok*]"


def png(width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + b"\0\0\0\0"
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) + chunk(b"IEND", b"")


def jpeg(width, height):
    app0 = b"\xff\xe0" + struct.pack(">H", 16) + b"JFIF\0\1\1\0\0\1\0\1\0\0"
    sof = b"\xff\xc0" + struct.pack(">HBHHB", 11, 8, height, width, 1) + b"\1\x11\0"
    return b"\xff\xd8" + app0 + sof + b"\xff\xd9"


class Server:
    """The catalogue's home page, and entry details by id: a list of replies, one per try
    (the last one repeats); an id without details gets an error reply."""

    def __init__(self, server):
        self.server, self.details = server, {}
        server.route("datosg.php", self)
        server.route("updates.php", Reply("", status=503))

    def __call__(self, query):
        if "plugin" not in query:
            return Reply(HOME)
        replies = self.details.get(query["plugin"][0], [Reply("[*error*]")])
        reply = replies.pop(0) if len(replies) > 1 else replies[0]
        return reply if isinstance(reply, Reply) else Reply(reply)

    def detail_queries(self):
        return [q for q in self.server.queries("datosg.php") if "plugin=" in q]

    def previews(self):
        return [p for p, _ in self.server.requests if "/capturas/" in p]


@pytest.fixture
def site(server):
    return Server(server)


@pytest.fixture
def browser(open_browser, site):
    return open_browser()


def open_from_browser(browser, name="skin-a.tar.gz"):
    session, screen = browser
    screen["listaA"].moveToIndex([r[0] for r in screen.listado].index(name))
    session.press("ok")
    return session.current_dialog


def decode():
    """Turns the loop until the picture decoder has reported, on a later turn, as its thread does."""
    enigma.mainloop.advance(enigma.ePicLoad.DECODE_MS)


class Parent:
    def __init__(self, votados=""):
        self.votados = votados


def row(id="101", likes="7", fecha="01-02-2024", title="Skin A", size=1536, downloads="1234"):
    return ["skin-a.tar.gz", "a3", id, title, size, fecha, likes, 0, downloads]


@pytest.fixture
def open_details(kvz, site):
    """Opens the details screen on a row with its own callback; gives the session, the screen
    and the list of close codes received."""
    from StartEnigma import Session

    def open_(lalista=None, votados=""):
        session, codes = Session(), []
        screen = session.openWithCallback(lambda *r: codes.append(r), kvz.InfoArchivo, Parent(votados),
                                          lalista or row())
        return session, screen, codes
    return open_


def test_ok_on_a_file_row_shows_details_and_preview(kvz, server, site, browser):
    site.details["101"] = [details(imagen="sh,ot.png")]
    server.files["capturas/shot.png"] = png(400, 300)
    tlane.calls.clear()
    details_screen = open_from_browser(browser)
    session, screen = browser
    assert type(details_screen) is kvz.InfoArchivo and session.skin_errors == KEY_TOTR
    assert site.detail_queries() == ["usuario=kwm7391q&plugin=101&py3=1"]
    assert details_screen["respuesta"].getText() == (
        "Category: Skins\nSize of file: 1.50 Kb (1536 bytes)\nUpload Date: Thursday, 01/February/2024\n"
        "Number of Downloads: 1.234\nFile name: skin-a.tar\nVersion: 2.1\nLanguages: Spanish\n"
        "Compatibility veltro: 7.x\nModels: all\n" + RULE + "\nDark skin\nwith two lines")
    texts = {k: details_screen[k].getText() for k in ("modo", "key_mode", "key_totg", "key_pos", "key_ok",
                                                       "key_yellow", "key_green", "key_red")}
    assert texts == {"modo": "        Skin A | Skins", "key_mode": " ", "key_totg": "<10 likes", "key_pos": "Rating",
                     "key_ok": "Close", "key_yellow": "INSTALL", "key_green": "Like", "key_red": ""}
    assert details_screen["linroj"].instance.background == enigma.gRGB(0x575757)
    bar = details_screen["linver"].instance.size()
    assert (bar.width(), bar.height()) == (7, 7) and details_screen["linver"].visible
    assert tlane.calls[-1] == dict(objectoself=details_screen, nombrelista="barrapix", barra="barrapix", altoitem=25,
                                   imagen=True)
    picture = details_screen["imagen"]
    assert picture.picload.para == (930, 522, 1, 1, 0, 0, "#00000000")

    # the download waits 200 ms, then the file is fetched, decoded at the widget's size and shown
    assert details_screen["textodescarga"].getText() == "Downloading Image preview\nWait..."
    enigma.mainloop.advance(199)
    assert site.previews() == [] and not os.path.exists("/tmp/shot.png")
    enigma.mainloop.advance(1)
    assert site.previews() == ["/DescargasFirm/Veltro/capturas/shot.png"]
    assert os.stat("/tmp/shot.png").st_mode & 0o777 == 0o755
    decode()
    shown = picture.instance.pixmap
    assert details_screen["textodescarga"].getText() == " " and picture.visible
    assert (shown.path, shown.size().width(), shown.size().height()) == ("/tmp/shot.png", 696, 522)

    session.press("back")
    assert session.current_dialog is screen and session.closed[-1] == (details_screen, (0,))
    assert not os.path.exists("/tmp/shot.png")


@pytest.mark.parametrize("keys,code", [
    (["red"], -1), (["back"], 0), (["info"], 0), (["ok"], 0), (["green"], 1), (["yellow", "ok"], 2),
    (["yellow", "back", "yellow", "down", "ok", "left"], None),      # No, twice: the screen stays
])
def test_close_codes_reach_the_browser(kvz, browser, monkeypatch, keys, code):
    installs = []
    monkeypatch.setattr(kvz.descargasKVZ, "callbackInstall", lambda self, answer: installs.append(answer),
                        raising=False)
    session, screen = browser
    details_screen = open_from_browser(browser)
    for key in keys:
        session.press(key)
        if key == "yellow":
            box = session.current_dialog
            assert (box.text, box.type, box.getTitle()) == ("Do you want to install?\nSkin A | Skins",
                                                            box.TYPE_YESNO, "veltro Downloads")
    closed = [r for s, r in session.closed if s is details_screen]
    if code is None:
        assert session.current_dialog is details_screen and closed == []
        return
    assert closed == [(code,)]
    top = session.current_dialog
    if code == 1:
        assert top.text == "Do you want to send 'Like' valoration for this entry?\n[Skin A | Skins]"
    else:
        assert top is screen
    assert installs == ([True] if code == 2 else [])


@pytest.mark.parametrize("likes,votados,totg,pos,bar", [
    ("0", "", "(Unrated)", "Rating", None),
    ("7", "5,101,", "<10 likes", "Rating - You like it", 7),
    ("10", "1101,", "<10 likes", "Rating", 10),                  # whole ids only
    ("7", "5,\r\n101 ,\r\n", "<10 likes", "Rating - You like it", 7),  # line ends and blanks separate ids
    ("15", "", "<20 likes", "Rating", 15),
    ("1234", "101,", "1.234 likes", "Rating - You like it", 300),
    ("lots", "", "(Unrated)", "Rating", None),                    # no whole number: no likes
])
def test_vote_state_and_likes_bar(open_details, likes, votados, totg, pos, bar):
    session, screen, codes = open_details(row(likes=likes), votados)
    liked = "You like it" in pos
    assert (screen["key_totg"].getText(), screen["key_pos"].getText()) == (totg, pos)
    assert screen["key_green"].visible is not liked
    linver = screen["linver"]
    assert linver.visible is (bar is not None)
    if bar:
        assert linver.instance.size().width() == bar
    session.press("green")                                        # still bound when hidden
    assert codes == [(1,)]


@pytest.mark.parametrize("size,count", [(2 ** 63, "9223372036854775808"), (10 ** 400, "9" * 4301)],
                         ids=["past 64 bits", "past a float"])
def test_numbers_too_large_to_hold_count_as_0(open_details, size, count):
    session, screen, _ = open_details(row(size=size, downloads=count, likes=count))
    text = screen["respuesta"].getText()
    assert "Size of file: 0 bytes\n" in text and "Number of Downloads: 0\n" in text
    assert screen["key_totg"].getText() == "(Unrated)" and not screen["linver"].visible


@pytest.mark.parametrize("downloads,shown", [("", ""), ("n/a", ""), ("1e3", "1.000"), (1234, "1.234")])
def test_downloads_line_is_what_format_with_commas_gives(open_details, downloads, shown):
    session, screen, _ = open_details(row(downloads=downloads))   # "": a record without ndescargas
    assert "\nNumber of Downloads: %s\nFile name: " % shown in screen["respuesta"].getText()


def test_downloads_line_gives_a_replaced_format_with_commas_the_text(kvz, open_details, monkeypatch):
    asked = []
    monkeypatch.setattr(kvz, "FormatWithCommas", lambda value: asked.append(value) or "#" + value)
    session, screen, _ = open_details(row(downloads="1234"))
    assert asked == ["1234"] and "\nNumber of Downloads: #1234\n" in screen["respuesta"].getText()


@pytest.mark.parametrize("replies,tries,start", [
    ([Reply("", status=503)], 3, "Size of file"),
    (["[*error*]", details(imagen="")], 2, "Category: Skins\n"),
    (["ok\n[*ok*]", "[*error*]"], 3, "Size of file"),            # the last try counts
    (["ab\n[*ok*]"], 3, "Category: \n"),                          # a short text, three times: a reply
])
def test_details_request_tries(open_details, site, replies, tries, start):
    site.details["101"] = replies
    session, screen, _ = open_details()
    text = screen["respuesta"].getText()
    assert len(site.detail_queries()) == tries and text.startswith(start)
    if start == "Size of file":
        assert text.endswith(RULE + "\nURL Request error. Check internet conection.\nIt is also possible that "
                             "the download server is down, or that we are performing maintenance tasks.")
        assert screen.imgdes == ""
    if start == "Category: \n":
        assert "Version" not in text and text.endswith(RULE + "\n")
    # nothing to fetch: said at once, no timer and no command
    assert screen["textodescarga"].getText() == "No preview image" and not screen.TimerDescarga.isActive()


def test_bad_date_and_hostile_id(open_details, site):
    session, screen, _ = open_details(row(id="1&like=1 #", fecha="yesterday"))
    assert site.detail_queries() == ["usuario=kwm7391q&plugin=1%26like%3D1%20%23&py3=1"] * 3
    assert "Upload Date: \n" in screen["respuesta"].getText()


@pytest.mark.parametrize("served,text,size", [
    (png(400, 300), " ", (696, 522)),
    (jpeg(1920, 1080), " ", (928, 522)),
    (b"no picture at all", " ", None),                        # the decoder gives nothing: default stays
    (None, "Error downloading:  shot.png\nPress [OK] or [EXIT] key to back.", None),   # 404
])
def test_preview_outcomes(open_details, server, site, served, text, size):
    site.details["101"] = [details()]
    if served is not None:
        server.files["capturas/shot.png"] = served
    session, screen, codes = open_details()
    enigma.mainloop.advance(200)
    decode()
    picture = screen["imagen"]
    assert screen["textodescarga"].getText() == text
    got = picture.instance.pixmap
    assert (got and (got.size().width(), got.size().height())) == (size or None)
    assert picture.picload.decodes == ([] if served is None else ["/tmp/shot.png"])
    session.press("ok")
    assert codes == [(0,)] and not os.path.exists("/tmp/shot.png")


@pytest.mark.parametrize("name", ["", ".", "..", "../etc/passwd", "x/shot.png", ",/,"])
def test_no_plain_picture_name_runs_nothing(open_details, site, name):
    site.details["101"] = [details(imagen=name)]
    with open("/tmp/keep", "w") as f:
        f.write("x")
    session, screen, codes = open_details()
    enigma.mainloop.advance(1000)
    assert screen.imgdes == "" and screen["textodescarga"].getText() == "No preview image"
    assert site.previews() == []
    session.press("back")
    assert codes == [(0,)] and os.path.exists("/tmp/keep")


def test_hostile_picture_name_is_one_argument(open_details, server, site):
    name = "a b'c;d$(touch pwned)`touch pwned2`#?\u00f1.png"
    site.details["101"] = [details(imagen=name)]
    server.files["capturas/" + name] = png(10, 10)
    session, screen, codes = open_details()
    enigma.mainloop.advance(200)
    decode()
    assert screen["textodescarga"].getText() == " " and os.path.isfile("/tmp/" + name)
    assert screen["imagen"].instance.pixmap.path == "/tmp/" + name
    session.press("red")
    assert codes == [(-1,)] and not os.path.exists("/tmp/" + name)
    assert not any(os.path.exists(os.path.join(d, p)) for d in ("/tmp", os.getcwd()) for p in ("pwned", "pwned2"))
    assert os.getcwd() == "/tmp"                # a throw-away folder, never the checkout


def test_closing_before_the_download_fetches_and_deletes_nothing(open_details, site):
    site.details["101"] = [details()]
    with open("/tmp/shot.png", "w") as f:
        f.write("someone else's file")
    session, screen, codes = open_details()
    session.press("back")
    enigma.mainloop.advance(1000)
    assert codes == [(0,)] and site.previews() == [] and open("/tmp/shot.png").read() == "someone else's file"


def test_closing_while_the_picture_decodes_leaves_it_unpainted(open_details, server, site):
    site.details["101"] = [details()]
    server.files["capturas/shot.png"] = png(400, 300)
    session, screen, codes = open_details()
    enigma.mainloop.advance(200)
    picture = screen["imagen"]
    assert picture.picload.decodes == ["/tmp/shot.png"] and picture.instance.pixmap is None
    session.press("back")                                     # before the decoder reports
    assert codes == [(0,)] and screen._closed
    decode()
    assert enigma._faults == [] and picture.instance.pixmap is None and picture.picload.PictureData == []


def test_closed_before_the_picture_download_starts_it_never_starts(open_details, server, site):
    """The host may close the screen itself (not through its keys) before the picture's timer
    fires: the timer dies with the screen."""
    site.details["101"] = [details()]
    server.files["capturas/shot.png"] = png(400, 300)
    session, screen, codes = open_details()
    session.close(screen, 0)
    enigma.mainloop.advance(1000)
    assert codes == [(0,)] and enigma._faults == [] and site.previews() == []


def test_a_replaced_devDato_reads_the_reply(kvz, open_details, monkeypatch, site):
    """The reply's fields are read through the module's devDato, in the order of the reply's
    table: a replacement sees each call and its answers make the text and the picture name."""
    site.details["101"] = [details()]
    own, asked = kvz.devDato, []

    def devDato(cadena, cual, cual2=None):
        asked.append(cual if cual2 is None else (cual, cual2))
        value = own(cadena, cual, cual2)
        return "x" + value if cual in ("categoria", "modelos", "imagen") else value
    monkeypatch.setattr(kvz, "devDato", devDato)
    _, screen, _ = open_details()
    assert asked == ["categoria", "version", "idioma", "versionvel", "imagen", "modelos", "descripcion"]
    text = screen["respuesta"].getText()
    assert text.startswith("Category: xSkins\n") and "Models: xall\n" in text
    assert screen.imgdes == "xshot.png"


def test_picture_widget_and_download_record(kvz, open_details):
    session, screen, _ = open_details()
    picture = screen["imagen"]
    with open("/tmp/a.png", "wb") as f:
        f.write(png(20, 10))
    picture.updateIcon("/tmp/a.png")
    picture.updateIcon("/tmp/a.png")
    decode()
    assert picture.picload.decodes == ["/tmp/a.png"] and picture.instance.pixmap.path == "/tmp/a.png"
    picture.picload._data = None
    picture.paintIconPixmapCB()                               # nothing decoded: the picture stays
    assert picture.instance.pixmap.path == "/tmp/a.png"

    item = kvz.ImagenDescargaItem("http://x/b.png", "/tmp/b.png", "imagen")
    assert (item.url, item.filename, item.index, item.error) == ("http://x/b.png", "/tmp/b.png", "imagen", False)
    assert vars(kvz.ImagenDescargaItem()) == {"url": "", "filename": "", "index": -1, "error": False}
    screen.errorIconDownload(None, item)
    screen.finishedIconDownload(None, item)
    assert item.error and screen["textodescarga"].getText() == "Error downloading:\nhttp://x/b.png\n/tmp/b.png"
    assert picture.picload.decodes == ["/tmp/a.png"]

    class Failure:
        def getErrorMessage(self):
            return "refused"
    screen.error(None)
    assert picture.visible
    screen.error(Failure())
    assert screen["textodescarga"].getText() == "refused" and not picture.visible


@pytest.mark.parametrize("hd,size,area,track", [
    (True, "1755,915", ("825,187", "930,522", "hdlogovelfs8.png"), "450,7"),
    (False, "1170,610", ("550,125", "620,348", "logovelfs8.png"), "300,5"),
])
def test_skin_variants(hd, size, area, track):
    errors, details_skin, news_skin = skins_at_import(hd, """
        class Parent: votados = ""
        s.open(kvz.InfoArchivo, Parent(), ["a.tar", "a3", "1", "A", 10, "01-02-2024", "0", 0, "1"])
        s.open(kvz.InfoArchivo2)
        out = [s.skin_errors]
        for cls in (kvz.InfoArchivo, kvz.InfoArchivo2):
            root = ET.fromstring(cls.skin)
            w = {e.get("name"): (e.get("position"), e.get("size"), e.get("pixmap")) for e in root.iter("widget")}
            pics = [e.get("pixmap") for e in root.iter() if e.get("pixmap")]
            out.append([root.get("name"), root.get("position"), root.get("size"), root.get("title"), w, pics])
        print(json.dumps(out))
    """)
    assert errors == [list(e) for e in KEY_TOTR]
    name, pos, got_size, title, widgets, pics = details_skin
    assert (name, pos, got_size, title) == ("InfoArchivo", "center,70", size, "veltro Downloads - 8.3.20261231")
    assert tuple(widgets["imagen"][:2]) + (os.path.basename(widgets["imagen"][2]),) == area
    assert widgets["textodescarga"][0] == area[0]
    assert widgets["linroj"][:2] == widgets["linver"][:2] == [widgets["linroj"][0], track]
    name, pos, got_size, title, widgets, news_pics = news_skin
    assert (name, pos, got_size, title) == ("InfoArchivo2", "center,70", "1500,915" if hd else "1000,610",
                                            "veltro Downloads")
    assert sorted(widgets) == ["barrapix_abj", "barrapix_arr", "img_yellow", "key_mode", "key_red", "modo",
                               "respuesta"]
    for p in pics + news_pics:
        assert p.startswith(PLUGIN + "img/") or "/morvaMenu/imgvk/" in p, p
        if p.startswith(PLUGIN):
            assert os.path.isfile(p), p
