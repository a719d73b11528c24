"""Import-time set-up of the downloads module, its translation and its small module functions."""
import textwrap
import time

import pytest

from support import run_python, write_catalogue

KVZ = "Plugins.Extensions.morvaMenu.kvzPlugins.descargasKVZ.descargasKVZ"
PLUGIN_LOCALE = "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/locale"
HOST_LOCALE = "/usr/share/enigma2/po"



def import_and_print(expr, before=""):
    """Imports the module in a fresh interpreter (after `before`) and gives repr(expr)."""
    code = textwrap.dedent(before) + "\nimport os\nfrom %s import *\nimport %s as kvz\nprint(repr(%s))\n" % (
        KVZ.rsplit(".", 1)[0], KVZ, expr)
    rc, out, err = run_python(code)
    assert rc == 0, err
    return eval(out)


@pytest.mark.parametrize("code,environ,lenguaje", [
    ("es_ES", "es", "es"),
    ("es_MX", "es", "es"),
    ("en_GB", "en", "en"),
    ("pt_BR", "pt", "en"),
    ("", "", "en"),
    ("x", "x", "en"),
])
def test_language_setup(code, environ, lenguaje):
    got = import_and_print("(os.environ['LANGUAGE'], kvz.lenguaje, kvz.lang)",
                           "import Components.Language as L\nL.language.lang = %r" % code)
    assert got == (environ, lenguaje, code)


@pytest.fixture
def catalogues():
    write_catalogue(PLUGIN_LOCALE, "zz", "descargasKVZ", {
        "Plugin text": "Texto del plugin",
        "Both": "Del plugin",
        "Self translated": "Self translated",
        "No": "No del plugin",
    })
    write_catalogue(HOST_LOCALE, "zz", "enigma2", {
        "Both": "Del host",
        "Host text": "Texto del host",
        "Self translated": "Traducido por el host",
        "No": "No del host",
    })


def test_translation_lookups(catalogues):
    got = import_and_print(
        "[kvz._(t) for t in ('Plugin text', 'Both', 'Host text', 'Self translated', 'Unknown', '')]"
        " + [kvz.config.misc.morvaupdates.choices[0]]",
        "import Components.Language as L\nL.language.lang = 'zz_ZZ'")
    assert got == ["Texto del plugin", "Del plugin", "Texto del host", "Traducido por el host", "Unknown", "",
                   ("0", "No del host")]   # the choice texts come from the host's catalogue only


SHIPPED_SPANISH = {
    "veltro Downloads": "Descargas veltro",
    "Today": "Hoy",
    # the navigation rows of every page
    "Home": "Inicio",
    "Categories": "Categorías",
    "Back": "Atrás",
    "openPLI downloads": "Descargas de openPLI",
}


def test_shipped_spanish_catalogue():
    got = import_and_print("[kvz._(t) for t in %r]" % list(SHIPPED_SPANISH),
                           "import Components.Language as L\nL.language.lang = 'es_ES'")
    assert dict(zip(SHIPPED_SPANISH, got)) == SHIPPED_SPANISH


def test_configuration_keys():
    got = import_and_print(
        "(kvz.config.misc.morvaupdates.value, [c[0] for c in kvz.config.misc.morvaupdates.choices],"
        " kvz.config.misc.veltroupdatesinfo.value)")
    assert got == ("1", ["0", "1", "2"], True)


def test_branding_failure_at_import_gives_no_version():
    assert import_and_print("kvz.getVersion()", "import boxbranding\nboxbranding.fail = True") == "VERSION NA"


def test_missing_makers_module_fails_the_import():
    rc, _, err = run_python("import sys\nsys.modules['Plugins.Extensions.morvaMenu.tlane'] = None\nimport " + KVZ)
    assert rc != 0 and "tlane" in err


def test_module_state_after_import(kvz):
    assert kvz.URLXML.endswith("/DescargasFirm/Veltro/")
    assert kvz.carpetaimg == "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/img/"
    assert (kvz.valor_ordenar, kvz.updates_event, kvz.textoch if hasattr(kvz, "textoch") else "") == ("", [], "")
    for name in ("TimerGoUpdates", "TimerMirar", "actualizarTXT", "listaini", "listacarpetas",
                 "anteriorlistado", "globalsession"):
        assert getattr(kvz, name) is None, name
    assert not hasattr(kvz, "session")
    assert kvz.wlog("anything") is None


def test_getpy3_follows_the_interpreter_version(kvz, monkeypatch):
    assert kvz.getPY3() == "1"
    monkeypatch.setattr(kvz, "version_info", (2, 7, 18))
    assert kvz.getPY3() == "0"


def test_func_updates_calls_listeners_in_order(kvz):
    seen = []
    kvz.updates_event.append(lambda v: seen.append(("a", v)))
    kvz.updates_event.append(lambda v: (seen.append(("b", v)), kvz.updates_event.append(lambda w: seen.append(("late", w)))) if len(kvz.updates_event) < 3 else None)
    kvz.func_updates(True)
    assert seen == [("a", True), ("b", True), ("late", True)]   # appended during the walk: reached


def test_func_updates_stops_at_a_raising_listener(kvz):
    seen = []
    kvz.updates_event[:] = [lambda v: 1 / 0, lambda v: seen.append(v)]
    with pytest.raises(ZeroDivisionError):
        kvz.func_updates(False)
    assert seen == []


@pytest.mark.parametrize("value,kwargs,want", [
    (1234, {}, "1.234"),
    ("2500", {}, "2.500"),
    (" 12 ", {}, "12"),
    ("1e3", {}, "1.000"),
    ("1.234", {}, "1"),
    (1234.5, {"ndecimales": 2}, "1.234,50"),
    (1234.5, {"ndecimales": "2"}, "1.234,50"),
    (1234.5, {"sepmil": ",", "sepdec": ".", "ndecimales": 2}, "1,234.50"),
    (None, {}, ""),
    ("", {}, ""),
    ("abc", {}, ""),
    (1234, {"cmoneda": " EUR"}, ""),
    (1234, {"ndecimales": -1}, ""),
    (1234, {"ndecimales": 2.0}, ""),
])
def test_format_with_commas(kvz, value, kwargs, want):
    assert kvz.FormatWithCommas(value, **kwargs) == want


def test_humanizer_and_likes(kvz):
    assert kvz.Humanizer(1023.5) == "1023.5 bytes"
    assert kvz.Humanizer(1536, True) == "1.50 Kb (1536 bytes)"
    for bad in ("1024", None):
        with pytest.raises(TypeError):
            kvz.Humanizer(bad)
    assert [kvz.devLikes(n) for n in ("0", -3, "10", "11", 21, "1500")] == ["", "", " | <10", " | <20", " | 21", " | 1.500"]
    assert kvz.devLikes("7", "") == "<10"


def test_names_and_records(kvz):
    assert kvz.quitaextension("picons.tar.gz") == "picons.tar"
    with pytest.raises(TypeError):
        kvz.quitaextension(None)
    assert kvz.formateatextoEx("x.gz.y.gz") == "x.y"
    assert kvz._commafy("1234") == "1#234" and kvz.nunmes("DEC") == "12" and kvz.nunmes(None) == "01"
    rec = ".nombre:|:Picons HD:|:.vacio:|::|:"
    assert (kvz.devDato(rec, "nombre"), kvz.devDato(rec, "vacio"), kvz.devDato(None, "nombre")) == ("Picons HD", "", "")
    assert kvz.devStrTm(None, "[", "]") == "" and kvz.devStrTm("a[b]", "", "]") == ""
    assert kvz.devStrTm(".lastupdate[*01-02-2024 10:00:00*]", ".lastupdate[*", "*]") == "01-02-2024 10:00:00"


def test_formateafecha_reads_the_clock_and_parsed_dates(kvz):
    today = time.localtime()
    label = kvz.formateafecha(time.strptime(time.strftime("%d-%m-%Y", today), "%d-%m-%Y"))
    assert label.startswith("Today " + time.strftime("%A", today) + ", ")
    assert kvz.formateafecha(time.strptime("15-06-2008", "%d-%m-%Y")) == " "
    assert kvz.formateafecha(time.strptime("01-03-2024", "%d-%m-%Y"), corta=False) == "Friday, 01/March/2024"
    assert kvz.formateafecha(None) is None
    assert kvz.formateafecha("") is None
    assert kvz.formateafecha((2024, 13, 1, 0, 0, 0, 0, 1, -1)) is None


def test_formateafecha_of_a_list_that_its_own_items_empty():
    """A time given as a list whose first item, read as a number, empties the list: the other
    items are still read as they were, and nothing reads past them (it ended the interpreter)."""
    rc, out, err = run_python(textwrap.dedent("""
        import Plugins.Extensions.morvaMenu.kvzPlugins.descargasKVZ.descargasKVZ as kvz
        class Year:
            def __init__(self, items):
                self.items = items
            def __index__(self):
                self.items.clear()
                return 2024
            __int__ = __index__
        items = [0, 3, 1, 0, 0, 0, 4, 61, -1]
        items[0] = Year(items)
        print(kvz.formateafecha(items, corta=False) == kvz.formateafecha((2024, 3, 1, 0, 0, 0, 4, 61, -1), corta=False))
    """))
    assert rc == 0 and out.split() == ["True"], err
