"""The browser's list: row builder, list building, counters, selection feedback and scroll bars."""
import os
import shutil
import subprocess
import sys
import textwrap
import time

import pytest

from Plugins.Extensions.morvaMenu.plugin import fhd
import Plugins.Extensions.morvaMenu.tlane as tlane

IMG = "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/img/"


def picture(entry_part):
    png = entry_part.args.get("png")
    return os.path.basename(png.path) if png is not None else None


def parts(entry):
    """The drawing entries of a list entry as (what, pos, size): texts by their text, pictures
    by their file name."""
    out = []
    for p in entry[1:]:
        what = p.args["text"] if "text" in p.args else picture(p)
        out.append((what, p.args["pos"], p.args["size"]))
    return out


def px(*values):
    return tuple(fhd(v) for v in values)


@pytest.fixture
def screen(kvz):
    from StartEnigma import Session
    return kvz.descargasKVZ(Session())


def file_row(id="101", kind="a3", title="Title", size=1536, date="01-02-2024", likes="5", downloads="1234",
             name="skin-a.tar.gz"):
    return [name, kind, id, title, size, date, likes, 0, downloads]


def folder_row(id="7", name="Skins", count="14"):
    return [name, "d", id, count, None, None, None, None, None]


# ---- row builder ----

@pytest.mark.parametrize("tamano,count", [
    ("12", "12 File(s)"), (0, "0 File(s)"), (None, None), ("0", None), ("", None)])
def test_folder_entry(kvz, tamano, count):
    entry = kvz.IniciaSelListEntryArchivo("Skins", "d7", tamano=tamano)
    expected = [("Skins", (fhd(61), fhd(12, 1.8)), px(655, 25))]
    if count:
        expected.append((count, px(300, 12), px(630, 25)))
    expected.append(("d-fs8.png", px(6, 0), px(48, 48)))      # no d7 picture: the generic one
    assert entry[0] == "Skins" and parts(entry) == expected
    if count:
        assert entry[2].args["font"] == 1 and entry[2].args["flags"] == kvz.RT_HALIGN_RIGHT


def likes_parts(bar, label, voted):
    out = [("vgreen-fs8.png", px(754, 26), px(23, 23)),
           ("lver-fs8.png", px(754, 23), px(bar, 2)),
           ("lroj-fs8.png", px(754 + bar, 23), px(176 - bar + 1, 2)),
           (label, px(780, 28), px(100, 25))]
    if voted:
        out.append(("bred-fs8.png", px(907, 26), px(23, 22)))
    return out


@pytest.mark.parametrize("likes,voted,tail", [
    (None, True, []),
    (0, True, []),
    ("0", True, []),
    ("-4", False, []),
    ("abc", True, []),                  # not a whole number: no likes, the entry is still built
    ("12.5", False, []),
    (1, False, likes_parts(3, "<10", False)),
    ("5", True, likes_parts(5, "<10", True)),
    ("15", False, likes_parts(15, "<20", False)),
    (50, False, likes_parts(50, "50", False)),
    ("176", False, likes_parts(176, "176", False)),
    ("1500", True, likes_parts(176, "1.500", True)),
])
def test_file_entry_likes(kvz, likes, voted, tail):
    entry = kvz.IniciaSelListEntryArchivo("Title", "a3", True, 999, None, likes, 7, voted)
    assert parts(entry) == [("Title", (fhd(48), fhd(12, 1.8)), px(655, 25)),
                            ("a-fs8.png", px(14, 10), px(32, 32)),
                            ("infochfs8.png", px(5, 5), px(20, 20))] + tail


def test_file_entry_date_and_own_icon(kvz):
    with open(IMG + "a3-fs8.png", "wb") as f:
        f.write(b"png")
    label = kvz.formateafecha(time.strptime("01-02-2024", "%d-%m-%Y"))
    entry = kvz.IniciaSelListEntryArchivo("Title", "a3", fecha="01-02-2024")
    date = entry[2]
    assert date.args == {"pos": (fhd(300), 1), "size": px(630, 23), "font": 1, "flags": kvz.RT_HALIGN_RIGHT,
                         "color": 0x999999, "text": label}
    assert picture(entry[3]) == "a3-fs8.png"


@pytest.mark.parametrize("fecha,shown", [("31-02-2024", "31-02-2024"), ("05-05-2005", " "), ("", None)])
def test_file_entry_odd_dates(kvz, fecha, shown):
    texts = [p.args["text"] for p in kvz.IniciaSelListEntryArchivo("T", "a1", fecha=fecha)[1:] if "text" in p.args]
    assert texts == ["T"] + ([shown] if shown else [])


# The texts of the date reader's unit test (format_test.cpp): read as the server writes dates, they
# show as the interpreter's strptime reads them, or as they came when it refuses them.
DATE_TEXTS = ["01-02-2024", "1-2-2024", " 1-2-2024", "29-02-2024", "31-12-2023", "01-02-0999", "15-06-2008",
              "1-01-1970", "29-02-2023", "31-04-2024", "32-01-2024", "00-01-2024", "01-00-2024", "01-13-2024",
              "01-02-0000", "01-02-20245", "01-02-24", "+1-02-2024", "01-02-2024 ", "1 -02-2024", "01- 2-2024",
              "001-02-2024", "  1-2-2024", "\t1-2-2024", " 0-2-2024", "01-02", "", "01-02-2024-", "0x-02-2024"]


@pytest.mark.parametrize("fecha", DATE_TEXTS)
def test_dates_read_as_the_interpreters_strptime_reads_them(kvz, fecha):
    try:
        shown = [kvz.formateafecha(time.strptime(fecha, "%d-%m-%Y"))]
    except ValueError:
        shown = [fecha] if fecha else []
    texts = [p.args["text"] for p in kvz.IniciaSelListEntryArchivo("T", "a1", fecha=fecha)[1:] if "text" in p.args]
    assert texts == ["T"] + shown


def test_date_in_other_digits_reads_as_the_interpreter_reads_it(kvz):
    label = kvz.formateafecha(time.strptime("01-02-2024", "%d-%m-%Y"))
    entry = kvz.IniciaSelListEntryArchivo("T", "a1", fecha="01-02-\u0662\u0660\u0662\u0664")
    assert entry[2].args["text"] == label


def test_list_follows_replaced_helpers(kvz, screen, monkeypatch):
    monkeypatch.setattr(kvz, "formateafecha", lambda t: "day %d" % t.tm_mday)
    monkeypatch.setattr(kvz, "devLikes", lambda n, sepa=" | ": "liked %r%r" % (n, sepa))
    monkeypatch.setattr(kvz, "quitaextension", lambda name: name.upper())
    screen.instalados = ["SKIN-A.TAR.GZ"]
    screen.listado = [file_row(likes="5", date="03-02-2024", name="skin-a.tar.gz")]
    screen.crealistado()
    entry = screen["listaA"].list[0]
    assert [p.args["text"] for p in entry[1:] if "text" in p.args] == ["Title", "day 3", "liked '5'''"]
    assert "infochfs8.png" in [picture(p) for p in entry[1:]]


def test_replaced_likes_and_count_helpers_get_the_texts(kvz, screen, monkeypatch):
    """Replacements that work on the texts the rows hold, as the module's own take them."""
    monkeypatch.setattr(kvz, "devLikes", lambda numero, sepa=" | ": sepa + numero + "!")
    monkeypatch.setattr(kvz, "FormatWithCommas", lambda value: "#" + value)
    screen.listado = [file_row(likes="12", downloads="1234")]
    screen.crealistado()
    entry = screen["listaA"].list[0]
    assert [p.args["text"] for p in entry[1:] if "text" in p.args][-1] == "12!"
    assert screen["key_help"].getText().startswith("Size of file: 1.50 Kb | Number of Downloads: #1234 | 12! likes\n")


def test_likes_above_20_are_written_by_the_modules_FormatWithCommas(kvz, screen, monkeypatch):
    """The module's own devLikes writes a count above 20 with FormatWithCommas as the module holds
    it, also in the list's fast path and in the help line."""
    asked = []
    monkeypatch.setattr(kvz, "FormatWithCommas", lambda value: asked.append(value) or "#%r" % (value,))
    assert [kvz.devLikes(n) for n in ("20", "21", 1500)] == [" | <20", " | #21", " | #1500"]
    entry = kvz.IniciaSelListEntryArchivo("T", "a1", votossi="1500")
    assert entry[-1].args["text"] == "#1500"
    screen.listado = [file_row(likes="21", downloads="1234")]
    screen.crealistado()
    assert screen["listaA"].list[0][-1].args["text"] == "#21"
    assert " | #21 likes\n" in screen["key_help"].getText()
    assert asked[:4] == [21, 1500, 1500, 21]       # the count as a whole number
    assert set(asked[4:]) == {21, "1234"}          # the help line's, as often as it is written


REAL_STRPTIME = time.strptime


class TimeWithStrptime:
    """The time module with a strptime of its own that notes what it is asked."""

    def __init__(self, asked):
        self.asked = asked

    def strptime(self, text, form):
        self.asked.append((text, form))
        return REAL_STRPTIME("03-04-2024", "%d-%m-%Y")

    def __getattr__(self, name):
        return getattr(time, name)


@pytest.mark.parametrize("replaced", ["the module's time", "time.strptime"])
def test_dates_go_through_a_replaced_strptime(kvz, screen, monkeypatch, replaced):
    asked = []
    stand_in = TimeWithStrptime(asked)
    if replaced == "time.strptime":
        monkeypatch.setattr(time, "strptime", stand_in.strptime)
    else:
        monkeypatch.setattr(kvz, "time", stand_in)
    label = kvz.formateafecha(REAL_STRPTIME("03-04-2024", "%d-%m-%Y"))
    entry = kvz.IniciaSelListEntryArchivo("T", "a1", fecha="01-02-2024")
    screen.listado = [file_row(date="05-06-2024")]
    screen.crealistado()
    listed = screen["listaA"].list[0]
    assert asked == [("01-02-2024", "%d-%m-%Y"), ("05-06-2024", "%d-%m-%Y")]
    assert entry[2].args["text"] == label == listed[2].args["text"]


@pytest.mark.parametrize("length,shown", [(69, "t" * 69), (70, "t" * 69 + "..."), (71, "t" * 69 + "...")])
@pytest.mark.parametrize("letter", ["t", "\u00f1"])           # characters are counted, not bytes
def test_row_title_limit(kvz, length, shown, letter):
    entry = kvz.IniciaSelListEntryArchivo(letter * length, "a1")
    assert entry[0] == letter * length and entry[1].args["text"] == shown.replace("t", letter)


def test_entry_without_any_icon(kvz):
    os.remove(IMG + "a-fs8.png")
    assert parts(kvz.IniciaSelListEntryArchivo("T", "Otros")) == [("T", (fhd(48), fhd(12, 1.8)), px(655, 25))]


def test_long_title_is_shortened_but_value_kept(kvz):
    title = "x" * 67 + " | 12345"
    entry = kvz.IniciaSelListEntryArchivo(title, "a1")
    assert entry[0] == title and entry[1].args["text"] == "x" * 61 + "... | 12345"


# ---- list building ----

def test_list_icons_marks_and_fields(screen):
    screen.carpeta = "5"
    screen.instalados = ["skin-a.tar", "skin"]   # names without the last extension
    screen.votados = "112,5,"
    screen.listado = [folder_row("-1", "<Home>", None), folder_row("7"),
                      file_row("12", name="skin-a.tar.gz"), file_row("5", kind="x7", name="skin-ab.tar.gz"),
                      file_row("112", name="other.ipk")]
    screen.crealistado()
    got = [(e[0], picture([p for p in e[1:] if "png" in p.args][0]),
            "infochfs8.png" in [picture(p) for p in e[1:]], "bred-fs8.png" in [picture(p) for p in e[1:]])
           for e in screen["listaA"].list]
    assert got == [("<Home>", "d-fs8.png", False, False), ("Skins", "d-fs8.png", False, False),
                   ("Title", "a-fs8.png", True, False),      # id 12 is not voted by "112,"
                   ("Title", "a-fs8.png", False, True), ("Title", "a-fs8.png", False, True)]
    assert screen["listaA"].selection_enabled and screen["img_fondo"].visible


def test_list_icon_names(kvz, screen, monkeypatch):
    seen = []
    monkeypatch.setattr(kvz, "IniciaSelListEntryArchivo", lambda *a: seen.append(a[1]) or [a[0]])
    rows = [folder_row("-1", "<Home>", None), folder_row("opdwn", "dl", ""), folder_row("opman", "man", ""),
            file_row(kind="x7")]
    for carpeta in ("-3", "5"):
        screen.carpeta, screen.listado = carpeta, rows
        screen.crealistado()
    assert seen == ["d-1", "a-3", "a-3", "a7", "d-1", "dopdwn", "dopman", "a7"]


def test_empty_list_still_refreshes(screen):
    screen["key_help"].setText("before")
    screen.crealistado()
    assert screen["listaA"].list == [] and screen["listaA"].visible
    assert len(tlane.calls) == 2 and screen["key_help"].getText() == "before"


@pytest.mark.parametrize("nombre,id,changed,rebuilt", [
    ("si", 12, {"A6": "6", "D6": "6"}, True),        # the number 12 names the row whose id is the text 12
    ("descarga", "12", {"A8": "10", "D8": "10"}, True),
    ("no", "12", {"A7": "1", "D7": "1"}, True),
    ("si", "13", {"E6": "10"}, True),               # only in the cache: raised from its own value
    ("si", "14", {"C6": "1"}, True),                # no whole number there: counted from 0
    ("si", "15", {"F6": "9223372036854775808"}, True),   # the largest count held still goes up
    ("si", "99", {}, True),
    ("other", "12", {}, False),
])
def test_raise_counter(kvz, screen, nombre, id, changed, rebuilt):
    rows = {"A": file_row("12", likes="5", downloads="9"), "B": file_row("12", likes="5"),
            "C": file_row("14", likes="abc"), "D": file_row("12", likes="5", downloads="9"),
            "E": file_row("13", likes="9"), "F": file_row("15", likes="9223372036854775807")}
    screen.listado = [rows["A"], rows["B"], rows["C"], rows["F"]]
    kvz.listaini = [0, 25, [rows["D"], rows["E"]]]

    def snapshot():
        return {k + str(f): rows[k][f] for k in rows for f in (6, 7, 8)}

    expected = dict(snapshot(), **changed)
    screen.actualizadatolista(nombre, id)
    assert snapshot() == expected
    assert (len(tlane.calls) > 0) == rebuilt


def test_home_row_shared_with_cache_is_raised_once(kvz, screen):
    row = file_row("12", likes="5")
    kvz.listaini = [0, 25, [row]]
    screen.listado = kvz.listaini[2]
    screen.actualizadatolista("si", "12")
    assert row[6] == "6"


def test_raised_entry_stays_selected_and_described(screen):
    screen.listado = [folder_row(), file_row("12", downloads="9"), file_row("13")]
    screen.crealistado()
    screen["listaA"].moveToIndex(1)
    screen.actualizadatolista("descarga", "12")
    assert screen["listaA"].getSelectionIndex() == 1
    assert screen["key_help"].getText().startswith("Size of file: 1.50 Kb | Number of Downloads: 10 |")


# ---- selection feedback ----

@pytest.mark.parametrize("size,downloads,likes,first_line", [
    (1536, "1234", "5", "Size of file: 1.50 Kb | Number of Downloads: 1.234 | <10 likes"),
    (1536, "1234", "0", "Size of file: 1.50 Kb | Number of Downloads: 1.234"),
    (10, 7, "21", "Size of file: 10 bytes | Number of Downloads: 7 | 21 likes"),
    (10, "7", "1500", "Size of file: 10 bytes | Number of Downloads: 7 | 1.500 likes"),
    (10, "n/a", "many", "Size of file: 10 bytes | Number of Downloads: 0"),   # not numbers: counted as 0
    (None, "3", "5", "Size of file: 0 bytes | Number of Downloads: 3 | <10 likes"),
    # too large to hold: counted as 0
    pytest.param(2 ** 63, "9223372036854775808", "9" * 4301, "Size of file: 0 bytes | Number of Downloads: 0",
                 id="past 64 bits"),
    pytest.param(10 ** 400, "1234", "5", "Size of file: 0 bytes | Number of Downloads: 1.234 | <10 likes",
                 id="past a float"),
])
def test_help_line_of_entry(screen, size, downloads, likes, first_line):
    screen.listado = [file_row(size=size, downloads=downloads, likes=likes)]
    screen.crealistado()
    assert screen["key_help"].getText() == first_line + "\nSelect entry and press [OK] for install."
    assert [screen[n].visible for n in ("img_ok", "key_ok", "key_yellow", "img_yellow")] == [True, True, False, False]


@pytest.mark.parametrize("votados,voted", [("101,", True), ("1101,", False), ("", False)])
def test_vote_pairs_follow_selection(screen, votados, voted):
    screen.votados = votados
    screen.listado = [file_row("101"), folder_row()]
    screen.crealistado()
    pairs = [screen[n].visible for n in ("key_red", "img_red", "key_green", "img_green")]
    assert pairs == [voted, voted, not voted, not voted]
    screen["listaA"].moveToIndex(1)
    assert [screen[n].visible for n in ("key_green", "img_green", "img_ok", "key_ok")] == [False] * 4
    assert screen["key_red"].visible == voted     # left as the entry set it


@pytest.mark.parametrize("id,help", [
    ("retry", "Press [OK] to retry"),
    ("-1", "Press [OK] to go Home"),
    ("-2", "Press [OK] to obtain the list of categories"),
    ("0", "Press [OK] to go back"),
    ("-3", "Press [OK] to go Enigma2 plugins/extensions download options"),
    ("opdwn", "Press [OK] for go to selected item"),
    ("7", "Press [OK] for go to selected item"),
])
def test_help_line_of_other_rows(screen, id, help):
    screen.listado = [folder_row(id)]
    screen.crealistado()
    assert screen["key_help"].getText() == help


@pytest.mark.skipif(shutil.which("strace") is None, reason="needs strace")
def test_selection_moves_touch_no_file():
    """Moving the selection asks the file system nothing: on entries, folders and special rows,
    with the module's and the host's Spanish catalogues in use."""
    code = textwrap.dedent("""
        import os
        import Components.Language as L
        L.language.lang = "es_ES"
        import Plugins.Extensions.morvaMenu.kvzPlugins.descargasKVZ.descargasKVZ as kvz
        from StartEnigma import Session
        s = kvz.descargasKVZ(Session())
        s.votados = "5,"
        s.listado = [%r, %r, %r, %r, %r]
        s.crealistado()
        lista = s["listaA"]
        os.access("/selection-moves-begin", os.F_OK)
        for i in (1, 2, 3, 4, 0, 2, 1):
            lista.moveToIndex(i)
        os.access("/selection-moves-end", os.F_OK)
        print(s["key_help"].getText())
    """ % (folder_row("-1", "<Home>", None), file_row("5", likes="15"), folder_row("7"), file_row("6", likes="0"),
           folder_row("-3", "<Enigma2 downloads>", None)))
    trace = "/tmp/selection.strace"
    proc = subprocess.run(["strace", "-f", "-qq", "-e", "trace=%file,read,pread64,readv", "-o", trace,
                           sys.executable, "-c", code], capture_output=True, text=True, timeout=120)
    assert proc.returncode == 0, proc.stderr
    assert proc.stdout.startswith("Tamaño del archivo: ")     # the catalogues are in use
    with open(trace) as f:
        lines = f.read().splitlines()
    # An emulator may pass a call on twice: the moves lie between the last begin and the first end.
    begin = max(i for i, line in enumerate(lines) if "/selection-moves-begin" in line)
    end = next(i for i, line in enumerate(lines) if "/selection-moves-end" in line)
    assert lines[begin + 1:end] == []


@pytest.mark.parametrize("eninfo,modoarchivo,lista,texto", [
    (True, True, False, True), (True, False, False, True), (False, True, True, False), (False, False, False, False)])
def test_scroll_bars(screen, eninfo, modoarchivo, lista, texto):
    screen.modoarchivo = modoarchivo
    for n in ("barrapix_arr", "barrapix_abj", "barrapix3_arr", "barrapix3_abj"):
        screen[n].visible = not (lista if n.startswith("barrapix_") else texto)
    screen.actualizaScrolls(eninfo)
    assert tlane.calls == [
        dict(objectoself=screen, nombrelista="listaA", barra="barrapix", altoitem=50, imagen=True),
        dict(objectoself=screen, nombrelista="barrapix3", barra="barrapix3", altoitem=50, imagen=True)]
    assert [screen[n].visible for n in ("barrapix_arr", "barrapix_abj")] == [lista] * 2
    assert [screen[n].visible for n in ("barrapix3_arr", "barrapix3_abj")] == [texto] * 2
