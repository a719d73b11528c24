"""Update list, box model, download counts, votes and statistics against the local server."""
import os
import re

import pytest

from support import Reply, plant_links, read, write

VERSION = "8.3.20261231"
STAMP_FILE, STORED, URL_LOG = "/etc/updates.txt", "/etc/lastupdates.txt", "/tmp/url.log"
NEWS = "News text.lastupdate[*05-06-2024 10:20:30*]\n[*ok*]"


def stamped(queries):
    return [re.sub(r"stamp=\d+", "stamp=N", q) for q in queries]


@pytest.fixture
def upd(kvz, server, monkeypatch):
    kvz.lenguaje = "en"
    misc = kvz.config.misc
    monkeypatch.setattr(misc.morvaupdates, "value", "1")
    monkeypatch.setattr(misc.veltroupdatesinfo, "value", True)
    server.route("updates.php", NEWS)
    return kvz



@pytest.mark.parametrize("simple,titulos,lenguaje,stored,want", [
    (True, False, "en", None, "idioma=en&simple=1&"),
    (True, True, "es", "05-06-2024 10:20:30\n", "titulos=1&simple=1&fecha=05-06-2024%2010%3A20%3A30&"),
    (True, False, "en", "123456", "idioma=en&simple=1&"),             # six characters: not sent
    (True, False, "en", "12345\n\n", "idioma=en&simple=1&fecha=12345&"),  # line feeds count, then go
    (True, False, "en", b"\xff\xfe bad text", "idioma=en&simple=1&"),  # unreadable as text
    (False, True, "en", "05-06-2024 10:20:30", "idioma=en&titulos=1&"),
])
def test_query(upd, server, simple, titulos, lenguaje, stored, want):
    upd.lenguaje = lenguaje
    if stored is not None:
        write(STAMP_FILE, stored)
    upd.devupdates(simple, titulos)
    assert stamped(server.queries("updates.php")) == [
        "usuario=kwm7391q&version=%s&%smodelo=0&stamp=N&py3=1" % (VERSION, want)]


@pytest.mark.parametrize("body,want", [
    (NEWS, ["News text", "05-06-2024 10:20:30"]),
    ("News.lastupdate[*x*]\n[*ok*]", ["News", None]),
    ("News.lastupdate[**]\n[*ok*]", ["News", None]),
    ("News only\n[*ok*]", ["News only", None]),
    ("News.lastupdate[*05-06\n[*ok*]", ["News.lastupdate[*05-06", "05-06"]),  # no closing marker
    ("no marker", [None, None]),
])
def test_reply(upd, server, body, want):
    server.route("updates.php", body)
    assert upd.devupdates() == want


def test_failed_request(upd, server):
    server.route("updates.php", Reply("x\n[*ok*]", status=503))
    assert upd.devupdates(True, True) == [None, None]
    assert not os.path.exists(STORED)


@pytest.mark.parametrize("morva,info,titulos,body,stored", [
    ("1", True, True, NEWS, True),
    ("2", True, True, NEWS, True),
    ("0", True, True, NEWS, False),
    ("1", False, True, NEWS, False),
    ("1", True, False, NEWS, False),
    ("1", True, True, ".lastupdate[*05-06-2024 10:20:30*]\n[*ok*]", False),   # empty text
    ("1", True, True, "News only\n[*ok*]", False),                            # no stamp
])
def test_storing_the_update_text(upd, server, monkeypatch, morva, info, titulos, body, stored):
    monkeypatch.setattr(upd.config.misc.morvaupdates, "value", morva)
    monkeypatch.setattr(upd.config.misc.veltroupdatesinfo, "value", info)
    write(STORED, "old")
    server.route("updates.php", body)
    upd.devupdates(True, titulos)
    with open(STORED) as f:
        assert f.read() == ("News text" if stored else "old")


def test_store_failure_is_logged_and_ignored(upd, monkeypatch):
    os.mkdir(STORED)        # cannot be opened for writing
    logged = []
    monkeypatch.setattr(upd, "wlog", logged.append)
    assert upd.devupdates(True, True) == ["News text", "05-06-2024 10:20:30"]
    assert upd.devupdates(True, True) == ["News text", "05-06-2024 10:20:30"]
    with open(URL_LOG) as f:
        assert f.read() == "error\nerror\n"
    assert logged == ["lastupdates.txt no guardado (Error)"] * 2


def test_error_log_follows_no_planted_link(upd):
    os.mkdir(STORED)
    plant_links(URL_LOG)                  # under the log's fixed name in /tmp
    assert upd.devupdates(True, True) == ["News text", "05-06-2024 10:20:30"]
    assert read("/etc/victim") == "precious" and os.path.islink(URL_LOG)


@pytest.mark.parametrize("content,want", [
    (None, ["0", "Generic receptor"]),
    (b"[vx4k]Veltro VX4K\nrest\n", ["vx4k", "Veltro VX4K"]),
    (b"[vx4k]Veltro VX4K\r\n", ["vx4k", "Veltro VX4K"]),
    (b"[vx4k]\n", ["vx4k", "NA"]),
    (b"Veltro]X\n", ["Generic receptor", "X"]),
    (b"[vx4k\xff]Veltro\n", ["0", "Generic receptor"]),           # not valid text
])
def test_devcodmodelo(kvz, content, want):
    if content is not None:
        write("/usr/bin/Veltro.info", content)
    assert kvz.devcodmodelo() == want


# --- download counts, votes and statistics ---------------------------------------------

FIXED = "usuario=kwm7391q&stamp=N&version=%s&py3=1" % VERSION


def test_download_count_and_vote_queries(kvz, server):
    server.route("datosg.php", "done\n[*ok*]")
    assert kvz.anadedescarga("Skins", "my skin.tar") == "done"
    assert kvz.votaftp("Skins", "my skin.ipk", 1) == "done"
    assert stamped(server.queries("datosg.php")) == [
        FIXED + "&plugin=my%20skin&descarga=1",      # the folder never reaches the server
        FIXED + "&plugin=my%20skin&like=1",
    ]
    server.route("datosg.php", "refused")
    assert kvz.votaftp("Skins", "x.ipk", 1) is None
    assert kvz.anadedescarga("Skins", "x.ipk") is None


@pytest.mark.parametrize("body,want", [
    ("*.nlikes*3_1* *.ndescargas* 42 *\n[*ok*]", [3, 1, 42]),
    ("*.ndescargas*42*\n[*ok*]", [0, 0, 42]),             # no likes field
    ("*.nlikes*3_x* *.ndescargas*42*\n[*ok*]", [0, 0, 42]),
    ("*.nlikes*3_1*\n[*ok*]", [0, 0, 0]),                 # no download count
    ("*.nlikes*3_1* *.ndescargas*4.5*\n[*ok*]", [0, 0, 0]),
    pytest.param("*.nlikes*" + "9" * 4301 + "_1* *.ndescargas*42*\n[*ok*]", [0, 0, 42], id="likes too large"),
    pytest.param("*.nlikes*3_1* *.ndescargas*9223372036854775808*\n[*ok*]", [0, 0, 0], id="downloads too large"),
    ("[*ok*]", [0, 0, 0]),
    ("nothing", [0, 0, 0]),
])
def test_devvotosarchivos(kvz, server, body, want):
    server.route("datosg.php", body)
    assert kvz.devvotosarchivos("Skins HD", "a.tar") == want
    assert stamped(server.queries("datosg.php")) == [FIXED + "&plugin=a.tar&carpeta=Skins%20HD"]


def test_devvotosarchivos_unreachable(kvz):
    kvz.URLXML = "http://127.0.0.1:1/DescargasFirm/Veltro/"
    assert kvz.devvotosarchivos("f", "a") == [0, 0, 0]


@pytest.mark.parametrize("valor,want", [
    ("3_1", [3, 1]), (" -2 _ +5 ", [-2, 5]), ("1_2_3", [1, 2]),
    ("31", [0, 0]), ("", [0, 0]), ("3_x", [0, 0]), ("x_3", [0, 0]), ("3_", [0, 0]), ("1.5_2", [0, 0]),
    ("9223372036854775807_1", [9223372036854775807, 1]),
    pytest.param("9223372036854775808_1", [0, 0], id="past 64 bits"),
    pytest.param("1_" + "9" * 4301, [0, 0], id="past the int text limit"),
])
def test_devvalores(kvz, valor, want):
    assert kvz.devvalores(valor) == want


@pytest.mark.parametrize("count,want", [
    ("", ""), ("12.5", ""), (None, ""), ("x", ""), ("12", " | <20"),
    # too large to hold
    pytest.param("9" * 25, "", id="past 64 bits"), pytest.param(10 ** 400, "", id="past a float"),
    pytest.param("9" * 4301, "", id="past the int text limit"),
])
def test_likes_label_of_a_count_that_is_no_whole_number(kvz, count, want):
    assert kvz.devLikes(count) == want
