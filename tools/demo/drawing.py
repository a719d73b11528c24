"""Host screens as text: titles, widgets in the order their skin places them, list rows with a
mark for each picture they carry, and a body that fits the height the terminal leaves."""
import functools
import os
import re
import textwrap
import xml.etree.ElementTree as ET

from Components.ActionMap import KEYMAP, key_maps
from Components.ScrollLabel import ScrollLabel
from Plugins.Extensions.morvaMenu.kvzVirtualKeyboard import kvzVirtualKeyboard
from Screens.ChoiceBox import ChoiceBox
from Screens.HelpMenu import HelpMenu
from Screens.MessageBox import MessageBox
from Screens.SoftwareManagerScreen import SoftwareManagerScreen

REMOTE = ["up", "down", "left", "right", "ok", "back", "red", "green", "yellow", "blue", "menu", "info"] + \
    [str(n) for n in range(10)]
LETTERS = {"up": "Up", "down": "Down", "left": "Left", "right": "Right", "ok": "Enter", "back": "Esc", "red": "r",
           "green": "g", "yellow": "y", "blue": "b", "menu": "m", "info": "i"}
COLOURS = {"red": "41;97", "green": "42;30", "yellow": "43;30", "blue": "44;97"}
# Pictures of remote keys that skins put beside a label.
KEY_PICTURE = re.compile(r"^(?:hd)?b?(red|green|yellow|blue|ok|menu)(?:HD)?(?:-fs8)?\.png$")
ANSI = re.compile(r"\x1b\[[0-9;]*m")

# Marks for the pictures of list rows, in the order of the legend.
FOLDER, ENTRY, INSTALLED, LIKES, VOTED = "/", "-", "+", "^", "*"
BAR = 6                     # characters of a likes bar
LEGEND = [(FOLDER, "folder"), (ENTRY, "entry"), (INSTALLED, "installed"), (LIKES + "[#--]", "likes"),
          (VOTED, "you like it")]
ROW_PICTURES = {"infochfs8.png": INSTALLED, "bred-fs8.png": VOTED, "vgreen-fs8.png": LIKES,
                "lver-fs8.png": "bar", "lroj-fs8.png": "rest"}

# Titles for host screens that set none of their own.
TITLES = {"HelpMenu": "Help", "TryQuitMainloop": "Restarting the GUI", "PluginManager": "Plug-in manager",
          "PluginDownloadBrowser": "Plug-in downloads", "UpdatePlugin": "Software update"}
BOX_TITLES = {MessageBox.TYPE_YESNO: "Question", MessageBox.TYPE_INFO: "Information",
              MessageBox.TYPE_WARNING: "Warning", MessageBox.TYPE_ERROR: "Error"}


def cut(line, width):
    """`line` cut to `width` visible characters; colour codes do not count."""
    out, seen, at, coloured = [], 0, 0, False
    while at < len(line):
        code = ANSI.match(line, at)
        if code:
            out.append(code.group())
            coloured, at = code.group() != "\x1b[0m", code.end()
            continue
        if seen == width:
            break
        out.append(line[at])
        seen, at = seen + 1, at + 1
    return "".join(out) + ("\x1b[0m" if coloured else "")


def visible(text):
    return len(ANSI.sub("", text))


class Style:
    def __init__(self, width, colour):
        self.width, self.colour = width, colour

    def mark(self, key):
        """The terminal key for a remote key, a colour key in its colour or by its name."""
        letter = LETTERS.get(key, key)
        if key not in COLOURS:
            return "[%s]" % letter
        return "\x1b[%sm[%s]\x1b[0m" % (COLOURS[key], letter) if self.colour else "[%s %s]" % (letter, key)

    def label(self, key, text):
        if key in COLOURS and self.colour:
            return "\x1b[%sm[%s] %s\x1b[0m" % (COLOURS[key], LETTERS[key], text)
        return "%s %s" % (self.mark(key), text)

    def wrap(self, text, indent=""):
        """Text lines wrapped to the width; rules (one character repeated) are cut instead."""
        out = []
        room = self.width - len(indent)
        for line in text.splitlines():
            bare = line.strip()
            if len(line) <= room or (len(bare) >= 8 and len(set(bare)) == 1):
                out.append(indent + line[:room])
            else:
                lead = line[:len(line) - len(line.lstrip())]
                out += [indent + part for part in textwrap.wrap(line, room, subsequent_indent=lead)]
        return out


def pack(parts, width, gap="   "):
    """Parts joined into lines of at most `width`, broken only between parts."""
    lines = []
    for part in parts:
        if lines and visible(lines[-1] + gap + part) <= width:
            lines[-1] += gap + part
        else:
            lines.append(cut(part, width))
    return lines


# Parts of a body that fit themselves to the lines they are given

class Rows:
    """List rows with the selected one marked; taller than its room, the list shows the page of
    rows that holds the selection, as the GUI's list does."""
    rank = 0

    def __init__(self, texts, selected, style):
        self.texts, self.style = texts, style
        self.selected = max(0, min(selected, len(texts) - 1)) if texts else -1
        self.most = len(texts)
        self.least = min(len(texts), 4)

    def render(self, height):
        texts, first = self.texts, 0
        if len(texts) > height:
            per = max(1, height - 1 if height >= 2 else height)
            first = self.selected // per * per
            texts = texts[first:first + per]
        out = [cut(("> " if i == self.selected else "  ") + t, self.style.width) for i, t in enumerate(texts, first)]
        if len(out) < len(self.texts) and len(out) < height:
            out.append("  (%d-%d of %d)" % (first + 1, first + len(out), len(self.texts)))
        return out


class Page:
    """A scrolling text, one page as tall as its room; the widget's page is kept inside the text,
    as the GUI's widget keeps it, so that paging back starts from the page on screen."""
    rank = 0

    def __init__(self, lines, widget=None):
        self.lines, self.widget = lines, widget
        self.most = len(lines)
        self.least = min(len(lines), 3)

    def render(self, height):
        page = getattr(self.widget, "page", 0)
        if len(self.lines) <= height:
            shown, at = self.lines, 0
        else:
            per = max(1, height - 1)
            pages = -(-len(self.lines) // per)
            at = pages - 1 if page < 0 or page >= pages else page
            shown = self.lines[at * per:(at + 1) * per] + ["  (page %d of %d)" % (at + 1, pages)]
        if self.widget is not None and page != at:
            self.widget.page = at
        return shown


class Picture:
    """A decoded picture: a box holding its file name and size where there is room, else one
    line saying the same."""
    rank = 1

    def __init__(self, pixmap, style):
        name, (w, h) = os.path.basename(pixmap.path), pixmap.source_size
        about = []
        try:
            about.append("%d bytes" % os.path.getsize(pixmap.path))
        except OSError:
            pass
        inner = max(10, min(30, style.width - 2))
        tall = max(3, min(7, round(inner * h / max(1, w) / 2)))
        texts = [name, "%d x %d px" % (w, h)] + about
        top = (tall - len(texts)) // 2
        body = [texts[i - top] if 0 <= i - top < len(texts) else "" for i in range(max(tall, len(texts)))]
        self.box = (["+" + "-" * inner + "+"] + ["|" + t[:inner].center(inner) + "|" for t in body]
                    + ["+" + "-" * inner + "+"])
        self.line = style.wrap("[picture %s, %s]" % tuple(texts[:2]))
        self.most, self.least = len(self.box), len(self.line)

    def render(self, height):
        return self.box if height >= len(self.box) else self.line


def fit(blocks, room):
    """The body's blocks (lists of lines, or parts that fit themselves) in `room` lines: each part
    gets its least, then what is left goes to the lists and texts first, pictures last."""
    parts = [b for b in blocks if not isinstance(b, list)]
    fixed = sum(len(b) for b in blocks if isinstance(b, list))
    give = {id(p): p.least for p in parts}
    spare = room - fixed - sum(give.values())
    if spare < 0:                        # not even the least fits: every part down to one line
        for p in parts:
            give[id(p)] = min(p.least, 1)
        spare = room - fixed - sum(give.values())
    for p in sorted(parts, key=lambda p: p.rank):
        more = max(0, min(spare, p.most - give[id(p)]))
        give[id(p)] += more
        spare -= more
    lines = []
    for b in blocks:
        lines += b if isinstance(b, list) else b.render(give[id(b)])
    if len(lines) > room:
        lines = lines[:max(0, room - 1)] + ["  ..."]
    return lines


# The screen's skin

def skin_of(screen):
    """The screen's skin as a tree, or None; not to be changed, as it is shared: each skin text is
    parsed once, where every frame asks for it several times."""
    try:
        return parsed_skin(screen.skin)
    except (AttributeError, TypeError, ET.ParseError):
        return None


@functools.lru_cache(maxsize=64)
def parsed_skin(text):
    return ET.fromstring(text)


def pair(text):
    def number(t):
        return int(t) if t.strip().lstrip("-").isdigit() else 0
    x, _, y = (text or "0,0").partition(",")
    return number(x), number(y)


def widget_order(screen):
    """Names of the screen's widgets and sources, line by line and left to right in its skin."""
    root = skin_of(screen)
    if root is None:
        return list(screen)
    lines = []      # widgets whose tops lie close together make one line
    for w in sorted(root.iter("widget"), key=lambda w: pair(w.get("position"))[1]):
        top = pair(w.get("position"))[1]
        if lines and top - lines[-1][0] <= 10:
            lines[-1][1].append(w)
        else:
            lines.append((top, [w]))
    names = []
    for _, line in lines:
        for w in sorted(line, key=lambda w: pair(w.get("position"))[0]):
            name = w.get("name") or w.get("source")
            if name and name not in names:
                names.append(name)
    return names


def key_labels(screen):
    """Label name -> (remote key, picture file) for the labels that the skin puts right beside a
    shown picture of a remote key."""
    root = skin_of(screen)
    if root is None:
        return {}
    pictures = []
    for el in root.iter():
        picture = os.path.basename(el.get("pixmap") or "")
        found = KEY_PICTURE.match(picture)
        if found:
            widget = screen.get(el.get("name")) if el.tag == "widget" else None
            if widget is None or getattr(widget, "visible", True):
                (x, y), (w, _) = pair(el.get("position")), pair(el.get("size"))
                pictures.append((found.group(1), picture, x + w, y))
    labels = {}
    for w in root.iter("widget"):
        x, y = pair(w.get("position"))
        for key, picture, right, top in pictures:
            if w.get("name") and abs(top - y) <= 4 and -4 <= x - right <= 12:
                labels[w.get("name")] = (key, picture)
    return labels


def title_of(screen):
    """The title the screen set, else the one its skin carries, else one a user would give it."""
    root = skin_of(screen)
    title = screen.title or (root.get("title") if root is not None else None)
    if title:
        return title
    if isinstance(screen, MessageBox):
        return BOX_TITLES.get(screen.type, "Message")
    return TITLES.get(type(screen).__name__, "Untitled screen")


def acting_keys(screen):
    """The remote keys that a key map of the screen takes."""
    maps = key_maps(screen)
    return [k for k in REMOTE if any(m.lookup(k) for m in maps)]


def remote_key(context, action):
    return next((k for k, a in KEYMAP.get(context, {}).items() if a == action), action)


# List rows

def row_mark(picture):
    """The mark of a row picture: a known one, else the row's icon, a folder or an entry."""
    name = os.path.basename(picture)
    if name in ROW_PICTURES:
        return ROW_PICTURES[name]
    return FOLDER if name.startswith("d") else ENTRY


def entry_parts(entry):
    """(texts, marks, likes) of a multi-content row: its texts in drawing order, the marks of its
    pictures, and its likes group (icon, bar and label) as one text."""
    texts, marks, likes, bar = [], set(), None, [0, 0]
    for part in entry[1:] if isinstance(entry, (list, tuple)) else []:
        args = getattr(part, "args", None)
        if not isinstance(args, dict):
            continue
        png = args.get("png")
        path = getattr(png, "path", None) if png is not None else None
        if path:
            mark = row_mark(path)
            if mark in ("bar", "rest"):
                bar[mark == "rest"] += max(0, pair_width(args.get("size")))
            elif mark == LIKES:
                likes = ""
            else:
                marks.add(mark)
        elif args.get("text"):
            if likes is not None:
                likes += str(args["text"])
            else:
                texts.append(str(args["text"]))
    if likes is not None:
        filled = min(BAR, max(1, round(BAR * bar[0] / max(1, bar[0] + bar[1]))))
        likes = "%s[%s%s] %s" % (LIKES, "#" * filled, "-" * (BAR - filled), likes)
    return texts, marks, likes


def pair_width(size):
    try:
        return int(size[0])
    except (TypeError, ValueError, IndexError):
        return 0


def row_texts(entries):
    """Each entry as one line; rows with pictures get a gutter of marks: icon, installed, voted."""
    parts = [entry_parts(e) for e in entries]
    gutter = any(marks or likes for _, marks, likes in parts)
    out = []
    for entry, (texts, marks, likes) in zip(entries, parts):
        if not texts and not marks and likes is None:
            texts = [str(entry[0]) if isinstance(entry, (list, tuple)) and entry else str(entry)]
        line = "   ".join(texts + ([likes] if likes else []))
        if gutter:
            icon = FOLDER if FOLDER in marks else ENTRY if ENTRY in marks else " "
            line = "%s%s%s %s" % (icon, INSTALLED if INSTALLED in marks else " ", VOTED if VOTED in marks else " ",
                                  line)
        out.append(line)
    return out, set().union(*[m for _, m, _ in parts]) | ({LIKES} if any(p[2] for p in parts) else set())


def legend(marks):
    return ["%s %s" % (m, text) for m, text in LEGEND if m[0] in marks]


def marked(pairs):
    """(key mark, text) pairs as lines with the texts in one column."""
    room = max([visible(m) for m, _ in pairs] or [0])
    if room == 0:
        return [t for _, t in pairs]
    return ["%s%s %s" % (m, " " * (room - visible(m)), t) for m, t in pairs]


# Whole screens

class Drawn:
    """A screen as text: its title, its body's blocks, its key labels, the row marks shown, and
    the remote keys that act on it."""

    def __init__(self, title, blocks, keys, marks=(), acting=()):
        self.title, self.blocks, self.keys, self.marks, self.acting = title, blocks, keys, set(marks), list(acting)


def screen_blocks(screen, style):
    """What a host screen of its own kind shows besides its widgets."""
    out = []
    if hasattr(screen, "retvalue"):
        out.append(style.wrap("The GUI restarts now, to load what was installed; the demo starts the "
                              "session again."))
    if isinstance(screen, SoftwareManagerScreen):
        out.append(style.wrap("The receiver's own %s screen, which the demo does not imitate: there is "
                              "nothing to do here. Esc goes back." % title_of(screen).lower()))
    if isinstance(screen, kvzVirtualKeyboard):
        out.append(style.wrap("Text: %s_" % screen.text))
        out.append(style.wrap("Type the text: Backspace erases, Enter ends, Esc cancels."))
    if isinstance(screen, HelpMenu):
        out.append(Rows(marked([(style.mark(remote_key(context, action)), text)
                                for _, context, action, text in screen.lines]), screen.selection, style))
        out.append(pack(["Marks on list rows:"] + legend({m[0] for m, _ in LEGEND}), style.width))
    if isinstance(screen, MessageBox):
        out.append(style.wrap(screen.text))
        if screen.list:
            out.append(Rows([str(c[0]) for c in screen.list], screen.selection, style))
    if isinstance(screen, ChoiceBox):
        if screen.text:
            out.append(style.wrap(screen.text))
        keys = screen.keys + [""] * (len(screen.list) - len(screen.keys))
        out.append(Rows(marked([(style.mark(k) if k else "", row[0]) for row, k in zip(screen.list, keys)]),
                        screen.selection, style))
    return out


def draw(screen, style):
    """A host screen as a Drawn."""
    blocks, keys, beside, marks = screen_blocks(screen, style), [], key_labels(screen), set()
    acting = acting_keys(screen)
    for name in widget_order(screen):
        w = screen.get(name)
        if w is None or not getattr(w, "visible", True):
            continue
        size = w.instance.size() if getattr(w, "instance", None) is not None else None
        if size is not None and size.width() <= 1 and size.height() <= 1:
            continue                    # a widget the skin keeps out of sight
        if name in beside and hasattr(w, "getText"):
            text = w.getText().strip()
            key, picture = beside[name]
            if text and key in acting:
                keys.append(style.label(key, text))
            elif text:                  # a picture of a key the screen does not take: no key
                voted = ROW_PICTURES.get(picture[2:] if picture.startswith("hd") else picture) == VOTED
                keys.append("%s %s" % (VOTED if voted else "(%s)" % LETTERS.get(key, key), text))
                marks |= {VOTED} if voted else set()
        elif hasattr(w, "list") and hasattr(w, "getSelectionIndex"):
            texts, shown = row_texts(w.list)
            marks |= shown
            blocks.append(Rows(texts, w.getSelectionIndex(), style))
        elif getattr(getattr(w, "instance", None), "pixmap", None) is not None:
            blocks.append(Picture(w.instance.pixmap, style))
        elif hasattr(w, "getText"):
            text = w.getText()
            if isinstance(text, str) and text.strip():
                lines = style.wrap(text.strip("\n"))
                blocks.append(Page(lines, w) if isinstance(w, ScrollLabel) else lines)
    return Drawn(title_of(screen), blocks, pack(keys, style.width), marks, acting)


def key_footer(keys, style):
    """(key marks, what they do) naming the given remote keys, for the footer."""
    parts = []
    moves = [k for k in ("up", "down", "left", "right") if k in keys]
    if len(moves) == 4:
        parts.append(("[arrows]", "move"))
    elif moves:
        parts.append((" ".join(style.mark(k) for k in moves), "move"))
    for key, text in (("ok", "OK"), ("back", "back")):
        if key in keys:
            parts.append((style.mark(key), text))
    colours = [k for k in ("red", "green", "yellow", "blue") if k in keys]
    if colours:
        parts.append((" ".join(style.mark(c) for c in colours), "colour keys" if len(colours) > 1 else "colour key"))
    for key, text in (("menu", "menu"), ("info", "info")):
        if key in keys:
            parts.append((style.mark(key), text))
    digits = [int(k) for k in keys if k.isdigit()]
    if digits:
        runs = []
        for d in digits:
            if runs and d == runs[-1][1] + 1:
                runs[-1][1] = d
            else:
                runs.append([d, d])
        parts.append((" ".join("[%d]" % a if a == b else "[%d-%d]" % (a, b) for a, b in runs), ""))
    return parts
