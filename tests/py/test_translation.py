"""The translation function `_` of both modules: the interpreter's own catalogue search and
fallback to the host's domain, with the catalogues it found kept in memory per language."""
import json
import os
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
