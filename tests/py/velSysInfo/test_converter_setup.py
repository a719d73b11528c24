"""Import-time set-up of the converter module and its translation function."""
import textwrap

import pytest

from support import run_python, write_catalogue

OWN_LOCALE = "/usr/lib/enigma2/python/Components/Converter/locale"
HOST_LOCALE = "/usr/share/enigma2/po"



def run_module(lang, expr):
    code = textwrap.dedent("""
        import os
        import Components.Language as L
        L.language.lang = %r
        import Components.Converter.velSysInfo as m
        print(repr(%s))
    """) % (lang, expr)
    rc, out, err = run_python(code)
    assert rc == 0, err
    return eval(out)


@pytest.mark.parametrize("code,environ", [("es_ES", "es"), ("en_GB", "en"), ("x", "x"), ("", "")])
def test_language_environment(code, environ):
    assert run_module(code, "os.environ['LANGUAGE']") == environ


def test_translation_own_domain_first_then_host():
    write_catalogue(OWN_LOCALE, "zz", "ZolExtendedServiceInfo", {"Both": "Own", "Own text": "Propio",
                                                                 "Same": "Same"})
    write_catalogue(HOST_LOCALE, "zz", "enigma2", {"Both": "Host", "Host text": "Anfitrion", "Same": "Host same"})
    got = run_module("zz_ZZ", "[m._(t) for t in ('Both', 'Own text', 'Host text', 'Same', 'Nobody', '')]")
    assert got == ["Own", "Propio", "Anfitrion", "Host same", "Nobody", ""]


def test_shipped_catalogue_translates_probe_words():
    got = run_module("es_ES", "(m._('Sleep'), m._('free'), m._('Off'), m._('RAM Memory'))")
    assert got == ("Reposo", "libre", "Apagado", "Memoria RAM")


def test_module_members():
    got = run_module("en_EN", "([b.__name__ for b in m.velSysInfo.__bases__], "
                              "[b.__name__ for b in m.velCpuUsageMonitor.__bases__], m.velSysInfo.range)")
    assert got == (["Poll", "Converter", "object"], ["Poll", "object"], 10000)


def test_missing_host_name_fails_the_import_as_the_import_statement_does():
    code = textwrap.dedent("""
        import boxbranding
        del boxbranding.getDriverDate
        try:
            import Components.Converter.velSysInfo
        except ImportError as e:
            print(repr(str(e)))
    """)
    rc, out, err = run_python(code)
    assert rc == 0, err
    assert eval(out) == "cannot import name 'getDriverDate' from 'boxbranding'"
