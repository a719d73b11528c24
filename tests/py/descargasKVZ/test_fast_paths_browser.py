"""The browser's fast paths against the named functions: random catalogue pages, rows, dates and
entries, built once with the module's own functions and again with the functions and screen
methods that the list build, the page loader and the menu call by name replaced by stand-ins that
only pass the call on. Everything observable must be the same: rows and caches, list entries with
every argument of their drawing entries, widget texts and visibility on every selection, the
options menu, information boxes, details screens and the requests sent."""
import random
import time

import pytest

import enigma
from support import catalogue_reply, fast_path_seed, first_difference, pass_through, pass_through_named, record

IMG = "/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/img/"

# Module functions that a page load or a list build may run itself while they are the module's own.
MODULE_FUNCTIONS = ("IniciaSelListEntryArchivo", "quitaextension", "formateafecha", "devLikes", "devDato",
                    "FormatWithCommas", "Humanizer", "_")
# Screen methods that the page loader, the list build, the selection hook and the menu call on the
# screen; each is replaced on the class (before the screen is built) or on the screen itself.
SCREEN_METHODS = ("formateatitulo", "dev_valorOrdenar", "crealistado", "muevesel", "actualizaScrolls")
# "time": the module's `time` replaced by an object whose strptime and localtime pass the call on;
# "time.strptime" and "time.localtime": the interpreter's own functions replaced.
HELPERS = (MODULE_FUNCTIONS + ("time", "time.strptime", "time.localtime")
           + tuple("class." + m for m in SCREEN_METHODS) + tuple("screen." + m for m in SCREEN_METHODS))

WIDGETS = ("modo", "key_help", "key_mode", "key_blue", "key_red", "key_green", "key_yellow", "key_ok",
           "key_options", "textoinfo", "listaA", "img_fondo", "img_red", "img_green", "img_yellow", "img_ok",
           "barrapix_arr", "barrapix_abj", "barrapix3_arr", "barrapix3_abj")
SELECTION_WIDGETS = ("key_help", "key_red", "img_red", "key_green", "img_green", "key_ok", "img_ok",
                     "key_yellow", "img_yellow")
DETAILS_WIDGETS = ("modo", "respuesta", "key_totg", "key_pos", "key_green", "textodescarga")


class TimeStandIn:
    """The module's `time` replaced: strptime and localtime pass the call on to the interpreter's
    (as they stand when it is made); everything else is the interpreter's."""

    def __init__(self):
        self.strptime = pass_through(time.strptime)
        self.localtime = pass_through(time.localtime)

    def __getattr__(self, name):
        return getattr(time, name)


def fixed_clock(now):
    """time.localtime with the current time at `now` (seconds since the epoch)."""
    real = time.localtime

    def localtime(secs=None):
        return real(now if secs is None else secs)
    return localtime


def replace_helpers(mp, kvz, helpers):
    """Puts the pass-through stand-ins of `helpers` in place, but those of a screen instance."""
    pass_through_named(mp.setattr, kvz, MODULE_FUNCTIONS, helpers)
    pass_through_named(mp.setattr, time, ("strptime", "localtime"), helpers, "time.")
    if "time" in helpers:
        mp.setattr(kvz, "time", TimeStandIn())
    pass_through_named(mp.setattr, kvz.descargasKVZ, SCREEN_METHODS, helpers, "class.")


def replace_screen_methods(screen, helpers):
    pass_through_named(setattr, screen, SCREEN_METHODS, helpers, "screen.")


# ---- random catalogue values ----

WORDS = ["Skin", "Ocean", "HD", "Picons", "19.2E", "plug-in", "ñandú", "Ünïcödé", "Ελληνικά", "Кино", "日本語",
         "한국어", "😀", "e\u0301", "ǅ", "ß", "İ", "ﬁ", "\u00a0", "\u2003", "\t", "|", " | ", "-", ".", "*", "<", ">",
         "/*/", "%s", "{0}", "\\"]
ODD_NUMBERS = ["", "0", "-3", " 7 ", "+7", "07", "7.0", "1e3", "abc", "\u00a07\u00a0", "\u0667", "1_000", "0x10",
               "9" * 30, str(2 ** 63 - 1), str(2 ** 63), str(-2 ** 63), "+-5", " "]
OTHER_DIGITS = ["\u0660", "\uff10", "\u0966"]          # Arabic-Indic, full-width, Devanagari zero
EXTENSIONS = [".tar.gz", ".ipk", ".tar", "", ".", ".kvz", ".de", "_1.0_all.ipk", ".TAR"]


class Catalogue:
    """Random catalogue values around a current time `now` (seconds since the epoch)."""

    def __init__(self, rng, now):
        self.rng, self.now = rng, now

    def title(self):
        rng = self.rng
        r = rng.random()
        if r < 0.06:
            return ""
        if r < 0.12:
            return rng.choice([" ", "\u00a0", "  \t ", "\u3000"])
        if r < 0.35:                 # about the row title's limit of 69 characters
            text = rng.choice(["t", "ñ", "日", "😀", "e\u0301"]) * rng.choice([67, 68, 69, 70, 71, 75])
            if rng.random() < 0.5:
                at = rng.randrange(len(text) + 1)
                text = text[:at] + " | " + text[at:]
            return text
        text = " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 30)))
        if rng.random() < 0.2:
            text = rng.choice([" ", "\u00a0", "\t"]) + text + rng.choice([" ", "\u00a0", ""])
        return text

    def number(self, top):
        rng = self.rng
        if rng.random() < 0.75:
            return str(rng.choice([rng.randint(0, 25), rng.randint(0, 200), rng.randint(0, top), 10, 11, 20, 21, 176,
                                   177, 1023, 1024]))
        return rng.choice(ODD_NUMBERS)

    def size(self):
        rng = self.rng
        if rng.random() < 0.7:
            return str(rng.choice([rng.randint(0, 1023), rng.randint(1024, 2 ** 20 - 1),
                                   rng.randint(2 ** 20, 2 ** 30 - 1), rng.randint(2 ** 30, 2 ** 44), 1023, 1024,
                                   1048575, 1048576, 1073741823, 1073741824]))
        return rng.choice(ODD_NUMBERS)

    def date(self):
        rng = self.rng
        r = rng.random()
        if r < 0.4:                  # today, yesterday and the days around them
            day = time.localtime(self.now + 86400 * rng.choice([0, 0, -1, -1, 1, -2, -6, -7, -31, -365, -366, 365]))
            y, m, d = day.tm_year, day.tm_mon, day.tm_mday
        elif r < 0.6:
            y, m, d = rng.randint(2000, 2035), rng.randint(1, 12), rng.randint(1, 28)
        elif r < 0.8:                # no such day, or numbers out of their range
            y = rng.choice([2023, 2024, 2100, 2000, 1900, 0, 1, 9999])
            m, d = rng.choice([(2, 29), (2, 30), (2, 31), (4, 31), (6, 31), (0, 5), (13, 5), (5, 0), (5, 32), (1, 31),
                               (12, 31)])
        else:
            return rng.choice(["", " ", "01-02-24", "2024-02-01", "01/02/2024", "01-02-2024 ", " 01-02-2024",
                               "01-02-20245", "1-2-2024", "01--2024", "ab-cd-efgh", "01-02-2024\r", "+1-02-2024",
                               "01-+2-2024", "0x-02-2024", "1e-02-2024", "-1-02-2024"])
        text = rng.choice(["%02d-%02d-%04d", "%02d-%02d-%04d", "%d-%d-%04d", "%2d-%02d-%04d", "%02d-%d-%d"]) % (d, m, y)
        if rng.random() < 0.12:      # the same digits in another script, all of them or some
            zero = rng.choice(OTHER_DIGITS)
            every = rng.random() < 0.5
            text = "".join(chr(ord(zero) + int(c)) if c.isdigit() and (every or rng.random() < 0.5) else c
                           for c in text)
        return text

    def archivo(self):
        rng = self.rng
        base = rng.choice(["skin-a", "picons", "x.gz", "a.de.defg", "", "ñ-tool", "plug in", "set.tings"])
        return base + rng.choice(EXTENSIONS)

    def id(self):
        return str(self.rng.randint(1, 40))

    def line(self, fields):
        """One record line: the fields in any order, some of them left out."""
        rng = self.rng
        items = [(k, v) for k, v in fields.items() if rng.random() > 0.05]
        rng.shuffle(items)
        return record(**dict(items)) + ("\r" if rng.random() < 0.1 else "")

    def folder_line(self):
        return self.line({"id": self.id(), "nombre": self.title(), "numero": self.number(500)})

    def file_line(self):
        return self.line({"id": self.id(), "nombre": self.title(), "carpeta": self.title(),
                          "archivo": self.archivo(), "fecha": self.date(), "ndescargas": self.number(10 ** 7),
                          "tamano": self.size(), "idcat": self.rng.choice(["3", "15", "6", "9", "", "x"]),
                          "nlikes": self.number(3000)})

    def page(self):
        """A catalogue reply, or None (a request that failed)."""
        rng = self.rng
        if rng.random() < 0.08:
            return None
        folders = [self.folder_line() for _ in range(rng.choice([0, 0, 1, 3, 6]))]
        files = [self.file_line() for _ in range(rng.choice([0, 1, 2, 5, 9, 14]))]
        for lines in (folders, files):
            if rng.random() < 0.15:
                lines.insert(rng.randint(0, len(lines)), rng.choice(["", ":|:.", "short", "      "]))
        return catalogue_reply(folders, files)

    def details(self):
        if self.rng.random() < 0.2:
            return None
        return record(categoria=self.title(), version=self.rng.choice(["", "1.0"]), idioma="English",
                      versionvel="8.3", modelos=self.title(), descripcion=self.title()) + "\n"

    def votados(self, ids):
        rng = self.rng
        chosen = [i for i in ids if rng.random() < 0.4] + [self.id() for _ in range(rng.randint(0, 3))]
        return "".join(i + rng.choice([",", ",", ",\n", ",\r\n", ", "]) for i in chosen)


def random_now(rng):
    """A current time: about the turns of a month and a year (leap days too), or any day."""
    if rng.random() < 0.6:
        y, m, d, hh, mm = rng.choice([(2024, 3, 1, 0, 0), (2025, 1, 1, 0, 1), (2024, 12, 31, 23, 59),
                                      (2024, 2, 29, 12, 0), (2023, 3, 1, 8, 30), (2026, 6, 15, 12, 0),
                                      (2028, 1, 1, 10, 0)])
    else:
        y, m, d, hh, mm = rng.randint(2009, 2036), rng.randint(1, 12), rng.randint(1, 28), rng.randint(0, 23), 30
    return time.mktime((y, m, d, hh, mm, 0, 0, 0, -1))


# ---- a walk through the catalogue ----

STEPS = ("home", "categories", "ok", "ok", "search", "back", "reload", "order", "raise", "marks", "details")


class Walk:
    """A browser opened on the home page, then a few random steps, each with the replies that
    its requests get in turn (further requests fail)."""

    def __init__(self, rng):
        self.now = random_now(rng)
        self.language = rng.choice(["en", "en", "es"])
        cat = Catalogue(rng, self.now)
        self.steps = [("home", 0, [cat.page()])]
        for _ in range(rng.randint(1, 4)):
            kind = rng.choice(STEPS)
            replies = [cat.details(), cat.page()] if kind == "details" else [cat.page()]
            self.steps.append((kind, rng.randrange(10 ** 6), replies))
        self.instalados = [cat.archivo().rsplit(".", 1)[0] for _ in range(rng.randint(0, 4))]
        ids = [cat.id() for _ in range(10)]
        self.votados = cat.votados(ids)
        self.terms = [rng.choice(["skin", "ñandú", "日本語", "ab", "  ", "a | b", cat.title()]) for _ in self.steps]
        self.marks = [(cat.votados(ids), [cat.archivo() for _ in range(3)]) for _ in self.steps]
        self.counters = [rng.choice(["si", "descarga", "no", "otro"]) for _ in self.steps]
        self.orders = [rng.choice(["fecha", "likes", "descargas", "nombre"]) for _ in self.steps]

    def __repr__(self):
        names = ("language", "steps", "instalados", "votados", "terms", "marks", "counters", "orders")
        return "Walk(now=%r, %s)" % (time.strftime("%d-%m-%Y %H:%M", time.localtime(self.now)),
                                     ", ".join("%s=%r" % (n, getattr(self, n)) for n in names))


def shown(value):
    """What a widget attribute shows: a loaded picture by its file, anything else by its repr."""
    path = getattr(value, "path", None)
    return "picture " + path if isinstance(path, str) else repr(value)


def entry(e):
    """A list entry: its value, then each drawing entry's kind and keywords, in their order."""
    return [repr(e[0])] + [(p.type, [(k, shown(v)) for k, v in p.args.items()]) for p in e[1:]]


def widgets(screen, names):
    out = []
    for n in names:
        w = screen[n]
        out.append((n, w.getText() if hasattr(w, "getText") else None, w.visible))
    return out


def dialogs(session):
    """The screens the step left open over the browser, closed again: their kind and texts."""
    out = []
    while session.current_dialog is not None:
        d = session.current_dialog
        seen = [type(d).__name__, getattr(d, "title", None), getattr(d, "text", None), getattr(d, "timeout", None)]
        if type(d).__name__ == "InfoArchivo":
            seen += [d.titulo, d.texto, widgets(d, DETAILS_WIDGETS)]
        out.append(seen)
        d.close(0)
        enigma.mainloop.idle()
    return out


def observe(kvz, session, screen, requests):
    seen = {"boxes": dialogs(session),
            "state": [screen.carpeta, screen.lugar, screen.num_archivos, screen.titulo, screen.numcar, screen.numarc,
                      screen.busqueda, kvz.valor_ordenar],
            "rows": repr(screen.listado),
            "caches": repr([kvz.listaini, kvz.listacarpetas, kvz.anteriorlistado]),
            "requests": list(requests),
            "widgets": widgets(screen, WIDGETS),
            "entries": [entry(e) for e in screen["listaA"].list]}
    del requests[:]
    selection = []
    for i in range(len(screen.listado)):
        screen["listaA"].moveToIndex(i)
        selection.append(widgets(screen, SELECTION_WIDGETS))
    seen["selection"] = selection
    screen.key_menu()
    menu = session.current_dialog
    seen["menu"] = [menu.title, menu.list, menu.keys]
    menu.close(None)
    enigma.mainloop.idle()
    return seen


def step(kvz, screen, walk, n):
    kind, pick, _ = walk.steps[n]
    lista, rows = screen["listaA"], screen.listado
    if kind == "home":
        screen.buildList() if n == 0 else screen.key_inicio()
    elif kind == "categories":
        screen.key_categorias()
    elif kind == "ok":               # OK on a navigation or folder row, as the OK key does
        targets = [i for i, r in enumerate(rows) if r[1] == "d" and r[2] not in ("retry", "opdwn", "opman")]
        if targets:
            lista.moveToIndex(targets[pick % len(targets)])
            screen.bkey_ok()
    elif kind == "search":
        screen.nuevaBcb(walk.terms[n])
    elif kind == "back":
        screen.buildList("0")
    elif kind == "reload":
        screen.key_reload()
    elif kind == "order":
        screen.cbkmenu(("", walk.orders[n]))
    elif kind == "raise":
        screen.actualizadatolista(walk.counters[n], rows[pick % len(rows)][2] if rows else pick)
    elif kind == "marks":
        screen.votados, names = walk.marks[n]
        screen.instalados = [kvz.quitaextension(a) for a in names] + walk.instalados
        screen.crealistado()
    elif kind == "details":          # OK on a file row opens its details
        entries = [i for i, r in enumerate(rows) if r[1] != "d"]
        if entries:
            lista.moveToIndex(entries[pick % len(entries)])
            screen.key_info()


def run_walk(kvz, monkeypatch, walk, helpers):
    """Everything the walk shows with `helpers` replaced, step by step."""
    from StartEnigma import Session
    requests, pending = [], []

    def execurlext(nscript, parametros):
        requests.append((nscript, parametros))
        return pending.pop(0) if nscript == "datosg.php" and pending else None

    with monkeypatch.context() as mp:
        mp.setenv("LANGUAGE", walk.language)
        mp.setattr(time, "localtime", fixed_clock(walk.now))
        mp.setattr(kvz, "execurlext", execurlext)
        for name in ("listaini", "listacarpetas", "anteriorlistado"):
            mp.setattr(kvz, name, None)
        replace_helpers(mp, kvz, helpers)
        session = Session()
        screen = kvz.descargasKVZ(session)
        replace_screen_methods(screen, helpers)
        screen.instalados, screen.votados = list(walk.instalados), walk.votados
        seen = []
        for n, (kind, _, replies) in enumerate(walk.steps):
            pending[:] = list(replies)
            try:
                step(kvz, screen, walk, n)
                seen.append((kind, observe(kvz, session, screen, requests)))
            except Exception as e:   # the same failure on both paths is no difference
                seen.append((kind, "raised %s: %s" % (type(e).__name__, e)))
                break
    return seen


def helper_sets(rng):
    """The stand-ins of one case: all of them, and a random choice of some."""
    some = {h for h in HELPERS if rng.random() < 0.3} or {rng.choice(HELPERS)}
    return [set(HELPERS), some]


def assert_same(seed, case, what, helpers, inputs, fast, replaced):
    found = first_difference(fast, replaced)
    if found:
        where, a, b = found
        pytest.fail("seed %d, case %d, with %s replaced: %s differs at %s\n  own:      %r\n  replaced: %r\n"
                    "inputs: %r" % (seed, case, sorted(helpers), what, where, a, b, inputs), pytrace=False)


@pytest.fixture
def icons():
    """Category and folder icons of their own for some ids, beside the generic ones."""
    for name in ("a3", "a15", "d7", "d-1", "d-2", "a-3"):
        with open(IMG + name + "-fs8.png", "wb") as f:
            f.write(b"png")


def test_pages_rows_and_entries_match_with_helpers_replaced(kvz, monkeypatch, icons):
    seed = fast_path_seed()
    rng = random.Random(seed)
    for case in range(100):
        walk = Walk(rng)
        fast = run_walk(kvz, monkeypatch, walk, set())
        for helpers in helper_sets(rng):
            assert_same(seed, case, "the walk", helpers, walk, fast, run_walk(kvz, monkeypatch, walk, helpers))


# ---- the row builder called directly ----

ICONS = ["d7", "d", "d99", "dñ", "a3", "a", "a99", "Otros", "a-3", "x", "-", "d-1"]


def builder_arguments(rng, cat):
    """Arguments of one call of the row builder, beyond what the list build passes."""
    values = {"texto": cat.title(),
              "imagen": rng.choice(ICONS),
              "instalado": rng.choice([False, True, 0, 1, "", "x", None]),
              "tamano": rng.choice([None, "0", "", "12", 0, 12, 12.5, "abc", cat.number(900), -1]),
              "fecha": rng.choice([None, None, cat.date(), cat.date(), cat.date(), 5, b"01-02-2024"]),
              "votossi": rng.choice([None, cat.number(3000), cat.number(3000), rng.randint(-5, 500), 2 ** 64, 7.5,
                                     True]),
              "votosno": rng.choice([None, 0, "3"]),
              "sivotado": rng.choice([None, False, True, 1, "", "yes"])}
    order = list(values)
    positional = rng.randint(1, len(order))
    return [values[k] for k in order[:positional]], {k: values[k] for k in order[positional:] if rng.random() < 0.8}


def build_entries(kvz, monkeypatch, calls, now, language, helpers):
    out = []
    with monkeypatch.context() as mp:
        mp.setenv("LANGUAGE", language)
        mp.setattr(time, "localtime", fixed_clock(now))
        replace_helpers(mp, kvz, helpers)
        for args, kwargs in calls:
            try:
                out.append(entry(kvz.IniciaSelListEntryArchivo(*args, **kwargs)))
            except Exception as e:
                out.append("raised %s: %s" % (type(e).__name__, e))
    return out


def test_row_builder_matches_with_helpers_replaced(kvz, monkeypatch, icons):
    seed = fast_path_seed()
    rng = random.Random(seed)
    for case in range(40):
        now = random_now(rng)
        language = rng.choice(["en", "es"])
        cat = Catalogue(rng, now)
        calls = [builder_arguments(rng, cat) for _ in range(20)]
        fast = build_entries(kvz, monkeypatch, calls, now, language, set())
        for helpers in helper_sets(rng):
            assert_same(seed, case, "the entries", helpers, (time.ctime(now), language, calls), fast,
                        build_entries(kvz, monkeypatch, calls, now, language, helpers))
