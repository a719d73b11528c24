"""The translation function `_` of both modules: the interpreter's own catalogue search and
fallback to the host's domain, with the catalogues it found kept in memory per language."""
import json
import os
import struct
import textwrap

import pytest

from support import compile_catalogue, run_python, write_catalogue

HOST_LOCALE = "/usr/share/enigma2/po"
MODULES = {
    "descargasKVZ": ("Plugins.Extensions.morvaMenu.kvzPlugins.descargasKVZ.descargasKVZ",
                     "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/locale"),
    "ZolExtendedServiceInfo": ("Components.Converter.velSysInfo", "/usr/lib/enigma2/python/Components/Converter/locale"),
}


@pytest.fixture(params=sorted(MODULES))
def module(request):
    """(domain, import path, own catalogue folder) of one module."""
    return (request.param,) + MODULES[request.param]


def run(module_path, body):
    """Imports the module with the host language zz_ZZ in a fresh interpreter, runs `body` and
    gives the JSON value it printed last."""
    code = textwrap.dedent("""
        import gettext, json, os
        import Components.Language as L
        L.language.lang = "zz_ZZ"
        import %s as m
        def interpreter(t, domain):
            r = gettext.dgettext(domain, t)
            return gettext.gettext(t) if r == t else r
    """) % module_path + textwrap.dedent(body)
    rc, out, err = run_python(code)
    assert rc == 0, err
    return json.loads(out.splitlines()[-1])


def write_plural(folder, lang, domain):
    """A catalogue with one plural entry only, as the host's own catalogues carry them."""
    compile_catalogue(folder, lang, domain,
                      '\nmsgid "%d apple"\nmsgid_plural "%d apples"\nmsgstr[0] "%d manzana"\nmsgstr[1] "%d manzanas"\n'
                      '\nmsgid "Host text"\nmsgstr "Anfitrion"\n',
                      header='"Plural-Forms: nplurals=2; plural=(n != 1);\\n"\n')


TEXTS = ["Both", "Own text", "Host text", "Same", "Chain", "Second", "%d apple", "Nobody", ""]


def test_same_search_and_fallback_as_the_interpreter(module):
    domain, path, own = module
    write_catalogue(own, "zz", domain, {"Both": "Own", "Own text": "Propio", "Same": "Same",
                                        "Chain": "Cadena zz", "Second": "Segundo zz"})
    write_catalogue(own, "yy", domain, {"Chain": "Cadena yy"})
    write_catalogue(HOST_LOCALE, "zz", "enigma2", {"Both": "Host", "Host text": "Anfitrion", "Same": "Host same"})
    write_plural(HOST_LOCALE, "xx", "enigma2")
    got = run(path, """
        out = {}
        for language in ["zz", "yy:zz", "xx", "ww", ""]:
            os.environ["LANGUAGE"] = language
            out[language] = [[m._(t) for t in %r], [interpreter(t, %r) for t in %r]]
        print(json.dumps(out))
    """ % (TEXTS, domain, TEXTS[:-1]))
    for language, (ours, theirs) in got.items():
        assert ours == theirs + [""], language
    assert got["zz"][0][:4] == ["Own", "Propio", "Anfitrion", "Host same"]
    assert got["yy:zz"][0][4:6] == ["Cadena yy", "Segundo zz"]    # the second language fills in
    assert got["xx"][0][2] == "Anfitrion"


def test_catalogues_read_once_per_language(module):
    domain, path, own = module
    write_catalogue(own, "zz", domain, {"Own text": "Propio"})
    write_catalogue(own, "yy", domain, {"Own text": "Suyo"})
    write_catalogue(HOST_LOCALE, "zz", "enigma2", {"Host text": "Anfitrion"})
    got = run(path, """
        out = [m._("Own text"), m._("Host text")]
        for f in (%r, %r):
            os.remove(f)
        out += [m._("Own text"), m._("Host text")]      # still in memory: no search again
        os.environ["LANGUAGE"] = "yy"                   # a language change takes effect at once
        out += [m._("Own text"), m._("Host text")]
        os.environ["LANGUAGE"] = "zz"                   # and back: searched again, and gone
        out += [m._("Own text"), m._("Host text")]
        print(json.dumps(out))
    """ % (os.path.join(own, "zz/LC_MESSAGES", domain + ".mo"), os.path.join(HOST_LOCALE, "zz/LC_MESSAGES/enigma2.mo")))
    assert got == ["Propio", "Anfitrion", "Propio", "Anfitrion", "Suyo", "Host text", "Own text", "Host text"]


def test_bindings_take_effect_at_the_next_lookup(module):
    domain, path, own = module
    write_catalogue(own, "zz", domain, {"Own text": "Propio"})
    write_catalogue("/tmp/other", "zz", domain, {"Own text": "Otro"})
    write_catalogue("/tmp/other", "zz", "host2", {"Host text": "Anfitrion 2"})
    got = run(path, """
        out = [m._("Own text"), m._("Host text")]
        gettext.bindtextdomain(%r, "/tmp/other")
        gettext.bindtextdomain("host2", "/tmp/other")
        gettext.textdomain("host2")
        out += [m._("Own text"), m._("Host text")]
        print(json.dumps(out))
    """ % domain)
    assert got == ["Propio", "Host text", "Otro", "Anfitrion 2"]


LANGUAGE_VARIABLES = ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")


def test_each_language_variable_takes_effect_at_the_next_lookup(module):
    domain, path, own = module
    write_catalogue(own, "zz", domain, {"Own text": "Propio"})
    write_catalogue(own, "yy", domain, {"Own text": "Suyo"})
    got = run(path, """
        out = {}
        for name in %r:
            for v in %r:
                os.environ.pop(v, None)
            out[name] = []
            for language in ("zz", "yy", "zz"):
                os.environ[name] = language       # only this one changes
                out[name].append(m._("Own text"))
        print(json.dumps(out))
    """ % (LANGUAGE_VARIABLES, LANGUAGE_VARIABLES))
    assert got == {name: ["Propio", "Suyo", "Propio"] for name in LANGUAGE_VARIABLES}


def mo_file(entries, header="Content-Type: text/plain; charset=UTF-8\n", version=0):
    """The bytes of a little-endian message catalogue: its header entry, then `entries`
    (msgid -> msgstr, texts or bytes)."""
    items = sorted([(b"", header.encode())] + [(k.encode(), v if isinstance(v, bytes) else v.encode())
                                               for k, v in entries.items()])
    n = len(items)
    at = 28 + 16 * n
    tables, data = [b"", b""], b""
    for side in (0, 1):
        for item in items:
            tables[side] += struct.pack("<2I", len(item[side]), at + len(data))
            data += item[side] + b"\0"
    return struct.pack("<7I", 0x950412de, version, n, 28, 28 + 8 * n, 0, 0) + tables[0] + tables[1] + data


# What the broken catalogues would give: every text that the module's or the host's catalogue
# translates, and the module's shipped ones.
BROKEN_TEXTS = {"Wait...": "Roto", "RAM Memory": "Roto", "Own text": "Roto", "Host only text": "Roto"}
GOOD = mo_file(BROKEN_TEXTS)
HEADER = "Content-Type: text/plain; charset=UTF-8\n"
LAZY = "plural rule dividing by zero"    # parses; fails only in a lookup that asks the rule
BROKEN = {
    "empty": b"",                        # what an update on a full flash leaves
    "magic number only": GOOD[:4],
    "cut in its header": GOOD[:14],
    "cut in its tables": GOOD[:36],
    "cut in its texts": GOOD[:-3],
    "bad magic number": b"MO\0\0" + GOOD[4:],
    "later file version": mo_file(BROKEN_TEXTS, version=2 << 16),
    "non-UTF-8 translation": mo_file(dict(BROKEN_TEXTS, **{"Own text": b"Propio \xe9"})),
    "unknown charset": mo_file(BROKEN_TEXTS, header="Content-Type: text/plain; charset=x-no-such\n"),
    "unreadable plural rule": mo_file(BROKEN_TEXTS, header=HEADER + "Plural-Forms: nplurals=2; plural=n ? ;\n"),
    "plural forms without a rule": mo_file(BROKEN_TEXTS, header=HEADER + "Plural-Forms: nplurals=2\n"),
    LAZY: mo_file(BROKEN_TEXTS, header=HEADER + "Plural-Forms: nplurals=2; plural=n%0;\n"),
    "a folder": None,
}
SHIPPED = {"descargasKVZ": "Wait...", "ZolExtendedServiceInfo": "RAM Memory"}   # in the shipped es


def put_catalogue(folder, lang, domain, content):
    path = os.path.join(folder, lang, "LC_MESSAGES", domain + ".mo")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.isfile(path):
        os.remove(path)
    if content is None:
        os.mkdir(path)
    else:
        with open(path, "wb") as f:
            f.write(content)


@pytest.mark.parametrize("broken", sorted(BROKEN))
def test_a_catalogue_that_cannot_be_loaded_counts_as_none(module, broken):
    """The module imports in Spanish with its shipped catalogue broken; a broken catalogue of
    the host's is passed over too, and so is a broken first language of a chain."""
    domain, path, own = module
    put_catalogue(own, "es", domain, BROKEN[broken])
    write_catalogue(own, "zz", domain, {"Own text": "Propio"})
    put_catalogue(HOST_LOCALE, "zz", "enigma2", BROKEN[broken])
    code = textwrap.dedent("""
        import gettext, json, os
        import Components.Language as L
        L.language.lang = "es_ES"
        import %s as m
        class Text(str):
            pass
        out = [m._(%r), m._("Host only text")]
        if hasattr(m, "velSysInfo"):
            out.append(m.velSysInfo("MemTotalLong").text)
        os.environ["LANGUAGE"] = "zz"
        out += [m._("Own text"), m._("Host only text"), m._(Text("Host only text"))]
        os.environ["LANGUAGE"] = "es:zz"
        out += [m._("Own text"), m._("Host only text")]
        # Whether the interpreter's lookup asks a catalogue's plural rule for a text it lacks.
        probe = gettext.GNUTranslations()
        probe._catalog, probe.plural = {("m", 0): "p"}, lambda n: 0
        print(json.dumps([out, probe.gettext("m") == "p"]))
    """) % (path, SHIPPED[domain])
    rc, out, err = run_python(code)
    assert rc == 0, err
    got, asks_plural = json.loads(out.splitlines()[-1])
    if domain == "ZolExtendedServiceInfo":
        memory = got.pop(2)
    if broken == LAZY and not asks_plural:     # there the rule is never asked: the catalogue works
        assert got == ["Roto", "Roto", "Propio", "Roto", "Roto", "Roto", "Roto"]
        prefix = "Roto "
    else:
        assert got == [SHIPPED[domain], "Texto solo del host", "Propio", "Host only text", "Host only text",
                       "Propio", "Texto solo del host"]
        prefix = "RAM Memory "
    if domain == "ZolExtendedServiceInfo":
        assert memory.startswith(prefix), memory


def test_replaced_catalogue_functions_are_called(module):
    """While the interpreter's dgettext and gettext stand, the catalogues are read from memory; a
    replacement of either is called with (domain, text) or (text), and what it gives is used."""
    domain, path, own = module
    write_catalogue(own, "zz", domain, {"Own text": "Propio"})
    write_catalogue(HOST_LOCALE, "zz", "enigma2", {"Host text": "Anfitrion"})
    got = run(path, """
        import types
        asked = []
        own_d, own_g = gettext.dgettext, gettext.gettext
        def dgettext(domain, t):
            asked.append(["dgettext", domain, t])
            return own_d(domain, t)
        def host(t):
            asked.append(["gettext", t])
            return "<" + own_g(t) + ">"
        texts = ("Own text", "Host text", "Nobody")
        out = [[m._(t) for t in texts]]
        gettext.dgettext = dgettext
        out.append([m._(t) for t in texts])
        gettext.gettext = host
        out.append([m._(t) for t in texts])
        gettext.dgettext = own_d
        out.append([m._(t) for t in texts])
        gettext.gettext = own_g
        out.append([m._(t) for t in texts])
        own_module, m.gettext = m.gettext, types.SimpleNamespace(dgettext=lambda d, t: t, gettext=lambda t: "G")
        out.append([m._(t) for t in texts])
        m.gettext = own_module
        out.append([m._(t) for t in texts])
        print(json.dumps([out, asked]))
    """)
    out, asked = got
    assert out == [["Propio", "Anfitrion", "Nobody"],
                   ["Propio", "Anfitrion", "Nobody"],
                   ["Propio", "<Anfitrion>", "<Nobody>"],
                   ["Propio", "<Anfitrion>", "<Nobody>"],
                   ["Propio", "Anfitrion", "Nobody"],
                   ["G", "G", "G"],
                   ["Propio", "Anfitrion", "Nobody"]]
    # the interpreter's own gettext asks dgettext of the default domain, replaced or not
    assert asked == [["dgettext", domain, "Own text"],
                     ["dgettext", domain, "Host text"], ["dgettext", "enigma2", "Host text"],
                     ["dgettext", domain, "Nobody"], ["dgettext", "enigma2", "Nobody"],
                     ["dgettext", domain, "Own text"],
                     ["dgettext", domain, "Host text"], ["gettext", "Host text"], ["dgettext", "enigma2", "Host text"],
                     ["dgettext", domain, "Nobody"], ["gettext", "Nobody"], ["dgettext", "enigma2", "Nobody"],
                     ["gettext", "Host text"], ["gettext", "Nobody"]]


def test_the_empty_text_is_never_translated(module):
    """A lookup of "" finds the catalogue header: `_("")` gives "" whatever stands under the
    catalogue functions' names, and asks none of them."""
    domain, path, own = module
    write_catalogue(own, "zz", domain, {"Own text": "Propio"})
    write_catalogue(HOST_LOCALE, "zz", "enigma2", {"Host text": "Anfitrion"})
    got = run(path, """
        import types
        asked = []
        own_d, own_g, own_module = gettext.dgettext, gettext.gettext, m.gettext
        out = [m._("")]
        gettext.dgettext = lambda d, t: asked.append(t) or own_d(d, t)
        gettext.gettext = lambda t: asked.append(t) or own_g(t)
        out.append(m._(""))
        gettext.dgettext, gettext.gettext = own_d, own_g
        m.gettext = types.SimpleNamespace(dgettext=lambda d, t: asked.append(t) or "D", gettext=lambda t: "G")
        out.append(m._(""))
        m.gettext = own_module
        print(json.dumps([out, asked]))
    """)
    assert got == [["", "", ""], []]
