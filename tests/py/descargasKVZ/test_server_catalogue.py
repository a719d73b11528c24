"""Catalogue pages against the local server: queries, rows, caches and the back page."""
import re

import pytest

from support import Reply, catalogue_reply as catalogue, record

VERSION = "8.3.20261231"
HOME, BACK, CATS = "<Home>", "<Back>", "<Categories>"


def nav(name, rid, third=None):
    return [name, "d", rid, third, None, None, None, None, None]


HOME_ROW, BACK_ROW, CATS_ROW = nav(HOME, "-1"), nav(BACK, "0"), nav(CATS, "-2")
HOST_ROW = nav("<Enigma2 downloads>", "-3")


def folder(fid, nombre, numero="1"):
    return record(id=fid, nombre=nombre, numero=numero)


def entry(fid, nombre="T", carpeta="Skins", archivo="f.tar", fecha="01-02-2023", ndescargas="9",
          tamano="100", idcat="4", nlikes="2"):
    return record(id=fid, nombre=nombre, carpeta=carpeta, archivo=archivo, fecha=fecha,
                  ndescargas=ndescargas, tamano=tamano, idcat=idcat, nlikes=nlikes)


def stamped(queries):
    return [re.sub(r"stamp=\d+&", "stamp=N&", q) for q in queries]


@pytest.fixture
def cat(kvz, server):
    kvz.listaini = kvz.listacarpetas = kvz.anteriorlistado = None
    kvz.valor_ordenar = ""
    kvz.lenguaje = "en"
    server.route("datosg.php", catalogue(
        [folder("3", "beta"), folder("1", "Alpha"), folder("2", "ALPHA")],
        [entry("10", nombre="One", carpeta="Skins", tamano=" 42 ", idcat="15"), entry("11", nombre="Two")]))
    return kvz


@pytest.mark.parametrize("pcarpeta,nombretit,orden,lenguaje,want", [
    (None, "", "", "en", "idioma=en&"),
    ("", "", "nombre", "en", "idioma=en&"),                      # never name order on the home page
    ("1", "", "likes", "es", "ordenar=likes&"),
    ("12", "Skins/*/HD", "nombre", "es", "categoria=12&ordenar=nombre&"),
    ("a b&c", "Search of [a b&c]", "likes", "en", "buscar=a%20b%26c&idioma=en&ordenar=likes&"),
    ("0", "Skins", "", "en", "categoria=0&idioma=en&"),        # back step with no category list cached
    ("0", "Search of [0]", "", "es", "buscar=0&"),
    ("-2", CATS, "descargas", "en", "categoria=-2&idioma=en&ordenar=descargas&"),
])
def test_query(cat, server, pcarpeta, nombretit, orden, lenguaje, want):
    cat.valor_ordenar, cat.lenguaje = orden, lenguaje
    assert cat.devUrlContenido(pcarpeta, nombretit=nombretit) is not None
    assert stamped(server.queries("datosg.php")) == [
        "usuario=kwm7391q&version=%s&%smodelo=0&stamp=N&py3=1" % (VERSION, want)]


def test_query_sends_the_model_code_encoded(cat, server):
    with open("/usr/bin/Veltro.info", "w") as f:
        f.write("[vx 4/k]Veltro VX4K\n")
    cat.devUrlContenido("7", nombretit="Skins")
    assert "&modelo=vx%204%2Fk&stamp=" in server.queries("datosg.php")[0]


def test_home_page_fills_and_serves_the_caches(cat, server):
    page = cat.devUrlContenido()
    one = ["f.tar", "a15", "10", "One | Skins", 42, "01-02-2023", "2", 0, "9"]
    two = ["f.tar", "a4", "11", "Two | Skins", 100, "01-02-2023", "2", 0, "9"]
    assert page == [4, 2, [CATS_ROW, HOST_ROW, one, two]]
    assert cat.listaini == [0, 25, page[2]] and cat.listaini[2] is page[2]
    assert cat.listacarpetas == [3, 0, [nav("<Home>", "-1"), folder_row("1", "Alpha"), folder_row("2", "ALPHA"),
                                        folder_row("3", "beta")]]

    for same in (None, "", "1", "-1"):
        assert cat.devUrlContenido(same) is cat.listaini
    assert cat.devUrlContenido("-2", nombretit=CATS) is cat.listacarpetas
    assert cat.devUrlContenido("0", nombretit=CATS) is cat.listacarpetas
    assert len(server.queries()) == 1

    # A counter raised on the page shows in the cache: the rows are shared, not copied.
    page[2][2][6] = "3"
    assert cat.listaini[2][2][6] == "3"

    forced = cat.devUrlContenido("", nombretit="", siforzar=True)
    assert len(server.queries()) == 2
    assert forced[2] is cat.listaini[2] and forced[2] is not page[2]


def folder_row(fid, nombre, numero="1"):
    return [nombre, "d", fid, numero, None, None, None, None, None]


SIZES = {" 42 ": 42, "-7": -7, "12.5": 0, "1e3": 0, "": 0,
         "\u00a042\u00a0": 42,                         # no-break spaces: blanks, as the host's strip() has them
         "9223372036854775807": 9223372036854775807,
         # too large to hold: past 64 bits, past a float, past what the runtime turns into an int
         "9223372036854775808": 0, "9" * 400: 0, "9" * 4301: 0}


def test_folder_page_rows_and_order(cat, server):
    # Short lines are counted in characters, not in the bytes they take once decoded.
    server.route("datosg.php", catalogue(
        [folder("3", "beta"), folder("1", "Alpha"), folder("2", "ALPHA"), "short", ":|:.", "\u00e9\u00e9\u00e9",
         "\u20ac\u20ac"],
        [entry("10", nombre="One", tamano=t) for t in SIZES] + ["\u00f1" * 5, "123456"]))
    page = cat.devUrlContenido("5", nombretit="<Categories>/*/Skins")
    rows = page[2]
    files = len(SIZES)
    assert page[:2] == [3, files + 1]
    assert rows[:5] == [HOME_ROW, BACK_ROW, folder_row("1", "Alpha"), folder_row("2", "ALPHA"),
                        folder_row("3", "beta")]
    assert [r[3] for r in rows[5:5 + files]] == ["One"] * files     # no folder name on a folder page
    assert [r[4] for r in rows[5:5 + files]] == list(SIZES.values())
    assert rows[5 + files:] == [["", "a", "", "", 0, "", "", 0, ""]]  # a line of 6 characters without fields
    assert cat.listaini is None and cat.listacarpetas is None

    one_segment = cat.devUrlContenido("5", nombretit="Skins")
    assert one_segment[2][:2] == [HOME_ROW, folder_row("1", "Alpha")]   # no back row


def test_search_page(cat, server):
    page = cat.devUrlContenido("abc", nombretit="Search of [abc]")
    assert page[2][:2] == [HOME_ROW, folder_row("1", "Alpha")]          # no back row
    assert [r[3] for r in page[2][4:]] == ["One | Skins", "Two | Skins"]  # titles carry the folder
    assert "&buscar=abc&" in server.queries("datosg.php")[0]


def test_folders_sort_by_translation_and_home_row_by_its_label(cat, server, monkeypatch):
    monkeypatch.setattr(cat, "_", lambda t: {"zeta": "Aaa", "Home": "Inicio"}.get(t, t))
    server.route("datosg.php", catalogue([folder("1", "beta"), folder("2", "zeta"), folder("3", "1st"),
                                          folder("4", "[x]")]))
    cat.devUrlContenido()
    names = [r[0] for r in cat.listacarpetas[2]]
    # "<" sorts after digits and before letters; "[" after upper-case letters.
    assert names == ["1st", "<Inicio>", "zeta", "beta", "[x]"]


def test_empty_home_reply(cat, server):
    server.route("datosg.php", "nothing\n[*ok*]")
    assert cat.devUrlContenido() == [1, 0, [CATS_ROW, HOST_ROW]]
    assert cat.listaini == [0, 25, [CATS_ROW, HOST_ROW]]
    assert cat.listacarpetas == [0, 0, [HOME_ROW]]


def test_back_step_returns_the_saved_page(cat, server):
    saved = [1, 2, [HOME_ROW]]
    cat.anteriorlistado = saved
    assert cat.devUrlContenido("0", nombretit="a/*/b") is saved
    cat.anteriorlistado = None
    assert cat.devUrlContenido("0", nombretit="a/*/b") is None
    assert server.queries() == []


def test_host_downloads_page(cat, server, monkeypatch):
    cat.listaini = [0, 25, []]
    want = [2, 0, [HOME_ROW, nav("Enigma2 Downloads (Plugins/Extensions/Skins)", "opdwn", ""),
                   nav("Enigma2 Manage Plugins/Extensions", "opman", "")]]
    assert cat.devUrlContenido("-3", nombretit="x") == want
    assert cat.listaini is not None
    assert cat.devUrlContenido("-3", nombretit="x", siforzar=True) == want
    assert cat.listaini is None
    assert server.queries() == []


def test_forced_category_list_drops_only_the_home_cache(cat, server):
    cat.devUrlContenido()
    cached = cat.listacarpetas
    assert cat.devUrlContenido("-2", nombretit=CATS, siforzar=True) is cached
    assert cat.listaini is None
    assert len(server.queries()) == 1


@pytest.mark.parametrize("reply", [Reply("no marker"), Reply("[*error*]\n[*ok*]"), Reply("x\n[*ok*]", status=500)])
def test_failed_request_keeps_the_caches(cat, server, reply):
    cat.devUrlContenido()
    home, cats = cat.listaini, cat.listacarpetas
    server.route("datosg.php", reply)
    assert cat.devUrlContenido("5", nombretit="Skins") is None
    assert (cat.listaini, cat.listacarpetas) == (home, cats)
    assert cat.devUrlContenido("", nombretit="", siforzar=True) is None
    assert cat.listaini is None and cat.listacarpetas is cats


@pytest.mark.parametrize("args", [("5", None), (5, "x")])
def test_argument_kinds(cat, args):
    with pytest.raises(TypeError):
        cat.devUrlContenido(*args)


FOLDER_FIELDS = [("id",), ("nombre",), ("numero",)]
FILE_FIELDS = [("id",), ("nombre",), ("archivo",), ("fecha",), ("ndescargas",), ("tamano",), ("idcat",), ("nlikes",)]


@pytest.mark.parametrize("pcarpeta,nombretit,titles", [
    ("5", "Skins", ["One!", "Two!"]),
    ("", "", ["One! | Skins!", "Two! | Skins!"]),          # the home page reads each entry's folder too
])
def test_a_replaced_devDato_reads_the_reply(cat, monkeypatch, pcarpeta, nombretit, titles):
    """The page reads its reply through the module's devDato, with the sections and fields in the
    order the page takes them: a replacement sees every call and its answers make the rows."""
    own, asked = cat.devDato, []

    def devDato(cadena, cual, cual2=None):
        asked.append((cual,) if cual2 is None else (cual, cual2))
        value = own(cadena, cual, cual2)
        return value + "!" if cual in ("nombre", "carpeta") else value
    monkeypatch.setattr(cat, "devDato", devDato)
    rows = cat.devUrlContenido(pcarpeta, nombretit=nombretit)[2]
    assert [r[3] for r in rows if r[1] != "d"] == titles
    folders = [r[0] for r in (rows if pcarpeta else cat.listacarpetas[2]) if r[2] in ("1", "2", "3")]
    assert folders == ["Alpha!", "ALPHA!", "beta!"]
    file_fields = FILE_FIELDS[:2] + [("carpeta",)] + FILE_FIELDS[2:] if not pcarpeta else FILE_FIELDS
    assert asked == ([("categorias", ":|:.categoriasfin")] + FOLDER_FIELDS * 3
                     + [("categoriasfin", "categoriasfin2")] + file_fields * 2)
