"""The download-server request layer against a real local HTTP server."""
import socket
import time
import urllib.parse

import pytest

from support import Reply

FRAMING = [
    ("text\n[*ok*]", "text"),
    ("a\n[*ok*]b\n[*ok*]", "ab"),                 # every trailer goes, inside and at the end
    ("[*ok*]text", "[*ok*]text"),                 # no line break before it: the marker stays
    ("\n[*ok*]", ""),                             # exactly the trailer: the empty text, not None
    ("caf\xe9 \u20ac\n[*ok*]", "caf\xe9 \u20ac"),  # windows-1252 text
    ("text", None),                               # no success marker
    ("[*error*] text\n[*ok*]", None),             # the error marker wins
]


@pytest.mark.parametrize("body,want", FRAMING)
def test_reply_framing(kvz, server, body, want):
    server.route("datosg.php", body)
    assert kvz.execurlext("datosg.php", "a=1") == want
    assert kvz.execurl() == want


@pytest.mark.parametrize("reply", [
    Reply(b"ok\x81\n[*ok*]"),            # a byte windows-1252 leaves undefined
    Reply("x\n[*ok*]", status=500),
    Reply("x\n[*ok*]", status=404),
], ids=["undefined-byte", "500", "404"])
def test_failed_replies_give_none(kvz, server, reply):
    server.route("datosg.php", reply)
    assert kvz.execurlext("datosg.php", "a=1") is None
    assert kvz.execurl(elplugin="e") is None


def test_unreachable_server_gives_none(kvz):
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    kvz.URLXML = "http://127.0.0.1:%d/DescargasFirm/Veltro/" % port
    assert kvz.execurlext("updates.php", "a=1") is None
    kvz.URLXML = "not a url/"
    assert kvz.execurl() is None


def test_stalled_server_times_out_after_ten_seconds(kvz, server):
    server.route("datosg.php", Reply("late\n[*ok*]", stall=30))
    start = time.monotonic()
    assert kvz.execurlext("datosg.php", "a=1") is None
    assert 9 <= time.monotonic() - start < 20


def test_execurlext_url(kvz, server):
    server.route("datosg.php", "r\n[*ok*]")
    server.route("updates.php", "r\n[*ok*]")
    kvz.execurlext("datosg.php", "usuario=u&buscar=a%20b")
    kvz.execurlext("updates.php", "?fecha=1")          # a "?" already there: no second one
    assert server.requests == [
        ("/DescargasFirm/Veltro/datosg.php", "usuario=u&buscar=a%20b&py3=1"),
        ("/DescargasFirm/Veltro/updates.php", "fecha=1&py3=1"),
    ]


@pytest.mark.parametrize("script,query", [(None, "a=1"), ("datosg.php", None), (5, "a=1"), ("datosg.php", b"a=1")])
def test_execurlext_refuses_non_text(kvz, server, script, query):
    server.route("datosg.php", "r\n[*ok*]")
    assert kvz.execurlext(script, query) is None
    assert server.requests == []


def test_requests_follow_a_changed_base_address(kvz, server):
    other = server.url.replace("/DescargasFirm/Veltro/", "/elsewhere/")
    server.routes["/elsewhere/datosg.php"] = Reply("moved\n[*ok*]")
    kvz.URLXML = other
    assert kvz.execurl() == "moved"


def _pairs(query):
    return [tuple(p.split("=", 1)) for p in query.split("&")]


def test_execurl_query_order_and_encoding(kvz, server, monkeypatch):
    server.route("datosg.php", "r\n[*ok*]")
    kvz.execurl()
    kvz.execurl(elplugin="skin pack&1", descarga=1)
    kvz.execurl(lacarpeta="a/b", voto=1)
    monkeypatch.setattr(kvz, "getImageBuild", lambda: 1 / 0)
    kvz.execurl(elplugin="e")
    first, second, third, failed = server.queries("datosg.php")

    keys = [k for k, _ in _pairs(first)]
    assert keys == ["usuario", "stamp", "version", "py3"]
    values = dict(_pairs(first))
    assert values["usuario"] == "kwm7391q" and values["py3"] == "1"
    assert values["version"] == "8.3.20261231"
    assert abs(int(values["stamp"]) - time.time()) < 5

    assert _pairs(second)[4:] == [("plugin", "skin%20pack%261"), ("descarga", "1")]
    assert _pairs(third)[4:] == [("carpeta", "a%2Fb"), ("like", "1")]
    assert dict(_pairs(failed))["version"] == "VERSION%20NA"
    assert urllib.parse.parse_qs(failed)["version"] == ["VERSION NA"]


@pytest.mark.parametrize("kwargs", [{"elplugin": 5}, {"lacarpeta": b"x"}])
def test_execurl_refuses_non_text_names(kvz, server, kwargs):
    server.route("datosg.php", "r\n[*ok*]")
    assert kvz.execurl(**kwargs) is None
    assert server.requests == []


@pytest.mark.parametrize("version,build", [("8.3", None), (b"8.3", "20261231"), (8.3, "20261231")])
def test_version_of_branding_values_that_are_no_texts(kvz, monkeypatch, version, build):
    monkeypatch.setattr(kvz, "getImageVersion", lambda: version)
    monkeypatch.setattr(kvz, "getImageBuild", lambda: build)
    assert kvz.getVersion() == "VERSION NA"
