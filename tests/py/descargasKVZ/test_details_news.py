"""The news text screen: both of its modes, its keys and its title taken at import."""
import json
import textwrap

import pytest

import Plugins.Extensions.morvaMenu.tlane as tlane
from support import run_python

NEWS = "[*Skin Ocean HD*] New skin\n" * 40


@pytest.fixture
def open_news(kvz):
    from StartEnigma import Session

    def open_(**kwargs):
        session = Session()
        return session, session.open(kvz.InfoArchivo2, **kwargs)
    return open_


def test_plain_viewer_as_the_news_opener_opens_it(open_news):
    tlane.calls.clear()
    session, screen = open_news(titulo="veltro News", textoinfo=NEWS)
    assert session.skin_errors == []
    assert screen["modo"].getText() == "       veltro News" and screen["key_mode"].getText() == "Close"
    assert screen["respuesta"].getText() == NEWS and screen.texto == NEWS and not screen.sids
    assert not screen["key_red"].visible and not screen["img_yellow"].visible
    assert tlane.calls == [dict(objectoself=screen, nombrelista="barrapix", barra="barrapix", altoitem=25,
                                imagen=True)]
    pages = []
    for key in ("down", "down", "right", "up", "left", "left", "yellow"):
        session.press(key)
        pages.append(screen["respuesta"].page)
    assert pages == [1, 2, 3, 2, 1, 0, 0] and session.current_dialog is screen    # yellow: nothing


@pytest.mark.parametrize("key", ["green", "red", "back", "info", "ok"])
def test_closing_keys_close_without_a_value(open_news, key):
    session, screen = open_news()                    # no title, no text
    assert screen["modo"].getText() == "       veltro Downloads" and screen["respuesta"].getText() == ""
    session.press(key)
    assert session.closed == [(screen, ())] and session.current_dialog is None


def test_second_mode_joins_texts_and_yellow_closes_with_true(open_news):
    session, screen = open_news(titulo="T", textoinfo="body", esds=True)
    assert screen["respuesta"].getText() == "\n" + "-" * 63 + "\n\nbody"
    assert screen["key_red"].visible and screen["img_yellow"].visible and screen["key_red"].getText() == ""
    session.press("yellow")
    assert session.closed == [(screen, (True,))]


def test_default_title_is_the_translation_at_import():
    code = textwrap.dedent("""
        import json
        from Components.Language import language
        language.lang = "es_ES"
        import Plugins.Extensions.morvaMenu.kvzPlugins.descargasKVZ.descargasKVZ as kvz
        language.lang = "en_EN"
        from StartEnigma import Session
        s = Session()
        scr = s.open(kvz.InfoArchivo2, textoinfo="x")
        print(json.dumps([scr["modo"].getText(), scr["key_mode"].getText(), kvz._("veltro Downloads")]))
    """)
    rc, out, err = run_python(code)
    assert rc == 0, err
    assert json.loads(out.splitlines()[-1]) == ["       Descargas veltro", "Close", "veltro Downloads"]
