#!/usr/bin/env python3
"""The downloads manager in a terminal, inside the sandbox, against the sample catalogue.

Each screen is drawn as text and drawn again whenever it changes: the main loop's clock follows
the wall clock, so timers fire, timed boxes close and the commands' output shows while you wait.
Keys: arrows, Enter (OK), Esc (back), r/g/y/b (colour keys), m (menu), i (info), digits; in the
on-screen keyboard letters type, Backspace erases and Enter ends. q or Ctrl-C leaves.
With --keys "down ok text:WORD ..." it presses those keys in order, turns the loop after each
until the screen is idle, and prints every screen it passes."""
import argparse
import importlib
import os
import re
import select
import signal
import sys
import termios
import textwrap
import time
import tty
import xml.etree.ElementTree as ET

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(TOP, "tests", "py"))

import enigma  # noqa: E402
import sample_catalogue  # noqa: E402
from Components.ActionMap import KEYMAP  # noqa: E402
from Components.ScrollLabel import ScrollLabel  # noqa: E402
from Plugins.Extensions.morvaMenu.kvzVirtualKeyboard import kvzVirtualKeyboard  # noqa: E402
from Screens.ChoiceBox import ChoiceBox  # noqa: E402
from Screens.HelpMenu import HelpMenu  # noqa: E402
from Screens.MessageBox import MessageBox  # noqa: E402
from Screens.SoftwareManagerScreen import SoftwareManagerScreen  # noqa: E402

KVZ = "Plugins.Extensions.morvaMenu.kvzPlugins.descargasKVZ.descargasKVZ"
MARKS = {"infochfs8.png": "[installed]", "lver-fs8.png": "", "lroj-fs8.png": ""}

REMOTE = ["up", "down", "left", "right", "ok", "back", "red", "green", "yellow", "blue", "menu", "info"] + \
    [str(n) for n in range(10)]
TERMINAL = {"\x1b[A": "up", "\x1b[B": "down", "\x1b[C": "right", "\x1b[D": "left", "\x1bOA": "up", "\x1bOB": "down",
            "\x1bOC": "right", "\x1bOD": "left", "\r": "ok", "\n": "ok", "\x1b": "back", "r": "red", "g": "green",
            "y": "yellow", "b": "blue", "m": "menu", "i": "info", **{str(n): str(n) for n in range(10)}}
LETTERS = {"up": "Up", "down": "Down", "left": "Left", "right": "Right", "ok": "Enter", "back": "Esc", "red": "r",
           "green": "g", "yellow": "y", "blue": "b", "menu": "m", "info": "i"}
COLOURS = {"red": "41;97", "green": "42;30", "yellow": "43;30", "blue": "44;97"}
# Pictures of remote keys that skins put beside a label.
KEY_PICTURE = re.compile(r"^(?:hd)?b?(red|green|yellow|blue|ok|menu)(?:HD)?(?:-fs8)?\.png$")

IDLE_MS = 1500          # nothing due sooner: the screen waits for the user
SETTLE_MS = 30000       # at most this much clock time per scripted key
COMMAND_WAIT_S = 20     # a console command still running after this counts as stalled
PAGE = 14               # lines of a scrolling text on one page
ANSI = re.compile(r"\x1b\[[0-9;]*m")


class Stop:
    """Ctrl-C (or a termination) asks the loop to end at its next turn: raised inside a module
    call, it would be taken for that call's own failure."""
    asked = False
    wake = None

    @classmethod
    def install(cls):
        cls.wake, w = os.pipe()
        os.set_blocking(w, False)
        signal.set_wakeup_fd(w)
        for sig in (signal.SIGINT, signal.SIGTERM):
            signal.signal(sig, cls._ask)

    @classmethod
    def _ask(cls, signum, frame):
        cls.asked = True


# Drawing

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


def skin_of(screen):
    try:
        return ET.fromstring(screen.skin)
    except (AttributeError, TypeError, ET.ParseError):
        return None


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
    """Label name -> remote key, for the labels that the skin puts right beside a shown picture
    of a remote key."""
    root = skin_of(screen)
    if root is None:
        return {}
    pictures = []
    for el in root.iter():
        found = KEY_PICTURE.match(os.path.basename(el.get("pixmap") or ""))
        if found:
            widget = screen.get(el.get("name")) if el.tag == "widget" else None
            if widget is None or getattr(widget, "visible", True):
                (x, y), (w, _) = pair(el.get("position")), pair(el.get("size"))
                pictures.append((found.group(1), x + w, y))
    labels = {}
    for w in root.iter("widget"):
        x, y = pair(w.get("position"))
        for key, right, top in pictures:
            if w.get("name") and abs(top - y) <= 4 and -4 <= x - right <= 12:
                labels[w.get("name")] = key
    return labels


def title_of(screen):
    """The title the screen set, else the one its skin carries, else its class."""
    root = skin_of(screen)
    return screen.title or (root.get("title") if root is not None else None) or type(screen).__name__


def entry_texts(entry):
    out = []
    for part in entry[1:] if isinstance(entry, (list, tuple)) else []:
        args = getattr(part, "args", None)
        if not isinstance(args, dict):
            continue
        if args.get("text"):
            out.append(str(args["text"]))
        png = args.get("png")
        path = getattr(png, "path", None) if png is not None else None
        if path and MARKS.get(os.path.basename(path)):
            out.append(MARKS[os.path.basename(path)])
    return " ".join(out) if out else (str(entry[0]) if isinstance(entry, (list, tuple)) and entry else str(entry))


def pack(parts, width):
    """Parts joined into lines of at most `width`, broken only between parts."""
    lines = []
    for part in parts:
        if lines and len(ANSI.sub("", lines[-1] + "   " + part)) <= width:
            lines[-1] += "   " + part
        else:
            lines.append(cut(part, width))
    return lines


def rows(items, selected, style, first=0):
    return [cut(("> " if i == selected else "  ") + text, style.width) for i, text in enumerate(items, first)]


def marked(pairs):
    """(key mark, text) pairs as lines with the texts in one column."""
    room = max([len(ANSI.sub("", m)) for m, _ in pairs] or [0])
    return ["%s%s %s" % (m, " " * (room - len(ANSI.sub("", m))), t) for m, t in pairs]


def picture_box(pixmap, style):
    """A decoded picture as a box holding its file name and size."""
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
    return (["+" + "-" * inner + "+"] + ["|" + t[:inner].center(inner) + "|" for t in body]
            + ["+" + "-" * inner + "+"])


def scroll_page(lines, page):
    if len(lines) <= PAGE:
        return lines
    pages = (len(lines) + PAGE - 1) // PAGE
    page = pages - 1 if page < 0 else min(page, pages - 1)
    return lines[page * PAGE:(page + 1) * PAGE] + ["  (page %d of %d)" % (page + 1, pages)]


def remote_key(context, action):
    return next((k for k, a in KEYMAP.get(context, {}).items() if a == action), action)


def screen_lines(screen, style):
    """What a host screen of its own kind shows besides its widgets."""
    out = []
    if hasattr(screen, "retvalue"):
        out.append("The GUI restarts now (TryQuitMainloop %r)." % (screen.retvalue,))
    if isinstance(screen, SoftwareManagerScreen):
        out += style.wrap((type(screen).__doc__ or type(screen).__name__).strip().splitlines()[0])
        out += style.wrap("A stand-in: there is nothing to manage here. Esc goes back.")
    if isinstance(screen, kvzVirtualKeyboard):
        out += style.wrap("Text: %s_" % screen.text)
        out += style.wrap("Type the text: Backspace erases, Enter ends, Esc cancels.")
    if isinstance(screen, HelpMenu):
        out += rows(marked([(style.mark(remote_key(context, action)), text)
                            for _, context, action, text in screen.lines]), screen.selection, style)
    if isinstance(screen, MessageBox):
        out += style.wrap(screen.text)
        out += rows([str(c[0]) for c in screen.list], screen.selection, style)
        if screen.timeout and screen.timeout > 0 and screen.timer.isActive():
            out.append("(closes by itself after %d s)" % screen.timeout)
    if isinstance(screen, ChoiceBox):
        if screen.text:
            out += style.wrap(screen.text)
        keys = screen.keys + [""] * (len(screen.list) - len(screen.keys))
        out += rows(marked([(style.mark(k) if k else "", row[0]) for row, k in zip(screen.list, keys)]),
                    screen.selection, style)
    return out


def draw(screen, style):
    """The screen as (head, body, keys) lines."""
    head = ["=" * style.width, cut(title_of(screen), style.width), "-" * style.width]
    body, keys, beside = screen_lines(screen, style), [], key_labels(screen)
    for name in widget_order(screen):
        w = screen.get(name)
        if w is None or not getattr(w, "visible", True):
            continue
        size = w.instance.size() if getattr(w, "instance", None) is not None else None
        if size is not None and size.width() <= 1 and size.height() <= 1:
            continue                    # a widget the skin keeps out of sight
        if name in beside and hasattr(w, "getText"):
            text = w.getText().strip()
            if text:
                keys.append(style.label(beside[name], text))
        elif hasattr(w, "list") and hasattr(w, "getSelectionIndex"):
            sel, entries = w.getSelectionIndex(), w.list
            first = max(0, min(sel - 5, len(entries) - 12))
            body += rows([entry_texts(e) for e in entries[first:first + 12]], sel, style, first)
        elif getattr(getattr(w, "instance", None), "pixmap", None) is not None:
            body += picture_box(w.instance.pixmap, style)
        elif hasattr(w, "getText"):
            text = w.getText()
            if isinstance(text, str) and text.strip():
                lines = style.wrap(text.strip("\n"))
                body += scroll_page(lines, w.page) if isinstance(w, ScrollLabel) else lines
    return head, body, pack(keys, style.width)


def frame(session, style):
    screen = session.current_dialog
    if screen is None:
        return ["(no screen open)"], [], []
    return draw(screen, style)


# Running the keys

def press(session, key):
    if session.current_dialog is not None:
        session.press(key)


def type_text(session, word):
    keyboard = session.current_dialog
    if not isinstance(keyboard, kvzVirtualKeyboard):
        raise Misstep("text:%s needs the on-screen keyboard on top, not %s"
                      % (word, type(keyboard).__name__ if keyboard is not None else "no screen"))
    keyboard.type(word)


class Misstep(Exception):
    """A scripted step that cannot be taken on the screen on top."""


def wait_for_commands(waited):
    """Waits (in real time) until each console command still running has ended, so that all of
    its output arrives in one turn of the loop and the screens do not depend on the machine's
    speed. Gives whether it waited; a command is waited for once, at most COMMAND_WAIT_S."""
    did = False
    for container in list(enigma._live):
        proc = container._proc
        if proc is None or proc.pid in waited:
            continue
        waited.add(proc.pid)
        did = True
        end = time.monotonic() + COMMAND_WAIT_S
        try:
            while os.waitid(os.P_PID, proc.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is None:
                if time.monotonic() > end or Stop.asked:
                    break
                time.sleep(0.005)
        except ChildProcessError:
            pass
    return did


class Scripted:
    """The --keys road: every screen it passes, printed once."""

    def __init__(self, session, out, style):
        self.session, self.out, self.style, self.last = session, out, style, None

    def show(self, header=None, always=False):
        head, body, keys = frame(self.session, self.style)
        text = "\n".join(head + body + keys)
        if always or text != self.last:
            if header:
                self.out.write("\n--- %s ---\n" % header)
            self.out.write(text + "\n")
            self.last = text

    def settle(self):
        """Turns the loop until nothing is due soon and no command runs, jumping the clock from
        one timer to the next."""
        loop, waited = enigma.mainloop, set()
        start = loop.now()
        while not Stop.asked:
            loop.idle()
            self.show("+%.1f s" % ((loop.now() - start) / 1000.0))
            if loop.now() - start >= SETTLE_MS:
                return
            if loop._pollers:
                if not wait_for_commands(waited):
                    time.sleep(0.01)        # a stalled command: the clock goes on as it runs
                    loop.advance(100)
                continue
            due = loop.next_due()
            if due is None or due - loop.now() > IDLE_MS:
                return
            loop.advance(due - loop.now())

    def run(self, steps):
        self.show()
        self.settle()
        for step in steps:
            if Stop.asked:
                return
            if step.startswith("text:"):
                type_text(self.session, step[len("text:"):])
            else:
                press(self.session, step)
            self.show("key: %s" % step, always=True)
            self.settle()


def split_keys(data):
    keys, at = [], 0
    while at < len(data):
        if data[at] == "\x1b" and data[at + 1:at + 2] in ("[", "O") and at + 2 < len(data):
            end = at + 2
            while end < len(data) - 1 and not (data[end].isalpha() or data[end] == "~"):
                end += 1
            keys.append(data[at:end + 1])
            at = end + 1
        else:
            keys.append(data[at])
            at += 1
    return keys


def read_keys(fd):
    data = os.read(fd, 64)
    if data.endswith(b"\x1b") and select.select([fd], [], [], 0.05)[0]:
        data += os.read(fd, 64)          # the rest of an arrow key
    return split_keys(data.decode(errors="replace"))


def take_key(session, ch):
    """One terminal key; gives False when it asks to leave."""
    screen = session.current_dialog
    if ch == "\x03":
        return False
    if isinstance(screen, kvzVirtualKeyboard):
        if ch in ("\x7f", "\x08"):
            screen.erase(1)
        elif len(ch) == 1 and ch.isprintable():
            screen.type(ch)
        elif ch in ("\r", "\n", "\x1b"):
            press(session, TERMINAL[ch])
        return True
    if ch == "q":
        return False
    if ch in TERMINAL:
        press(session, TERMINAL[ch])
    return True


def footer(session, style):
    if isinstance(session.current_dialog, kvzVirtualKeyboard):
        keys = ["type the text", "[Backspace] erase", "[Enter] OK", "[Esc] cancel", "[Ctrl-C] quit"]
    else:
        keys = ["[arrows] move", "[Enter] OK", "[Esc] back",
                " ".join(style.mark(c) for c in ("red", "green", "yellow", "blue")) + " colour keys",
                "[m] menu", "[i] info", "[0-9]", "[q] quit"]
    return pack(keys + ["clock %d s" % (enigma.mainloop.now() // 1000)], style.width)


def terminal_style(out):
    try:
        columns, lines = os.get_terminal_size(out.fileno())
    except OSError:
        columns, lines = 0, 0
    columns, lines = columns or 100, lines or 40      # a terminal that does not say
    return Style(max(40, min(columns, 120)), has_colours(out)), max(10, lines)


def has_colours(out):
    if not out.isatty() or os.environ.get("NO_COLOR") or os.environ.get("TERM", "dumb") == "dumb":
        return False
    try:
        import curses
        curses.setupterm(fd=out.fileno())
        return curses.tigetnum("colors") >= 8
    except Exception:
        return False


def interactive(session, out):
    fd = sys.stdin.fileno()
    saved = termios.tcgetattr(fd)
    loop = enigma.mainloop
    wall, clock = time.monotonic(), loop.now()
    last = None
    try:
        tty.setcbreak(fd)
        out.write("\x1b[?25l\x1b[2J")
        while not Stop.asked:
            # The clock follows the wall clock; timers that fell due meanwhile fire now.
            target = clock + int((time.monotonic() - wall) * 1000)
            if target > loop.now():
                loop.advance(target - loop.now())
            else:
                loop.idle()
            style, height = terminal_style(out)
            head, body, keys = frame(session, style)
            foot = [""] + footer(session, style)
            room = height - len(head) - len(keys) - len(foot)
            if len(body) > room:
                body = body[:max(0, room - 1)] + ["  ..."]
            text = "\x1b[K\n".join(head + body + keys + foot)
            if text != last:
                out.write("\x1b[H" + text + "\x1b[K\x1b[J")
                out.flush()
                last = text
            if session.current_dialog is None:
                return
            due = loop.next_due()
            wait = 0.02 if loop._pollers else min(0.5, 1 - (loop.now() % 1000) / 1000.0,
                                                  (due - loop.now()) / 1000.0 if due is not None else 1)
            ready = select.select([fd, Stop.wake], [], [], max(0.0, wait))[0]
            if Stop.wake in ready:
                os.read(Stop.wake, 512)
            if fd in ready:
                for ch in read_keys(fd):
                    if not take_key(session, ch):
                        return
    finally:
        termios.tcsetattr(fd, termios.TCSADRAIN, saved)
        out.write("\x1b[?25h\n")
        out.flush()


# Set-up

def start(bar):
    server, catalogue = sample_catalogue.serve()
    with open("/etc/updates.txt", "w") as f:
        f.write(sample_catalogue.SEEN_STAMP)
    kvz = importlib.import_module(KVZ)
    kvz.URLXML = server.url
    from StartEnigma import Session
    session = Session()
    if bar:
        # As the session starts on the receiver: the update check finds the news, and the bar
        # opens 180 s later; the demo starts at that moment.
        import Tools.Notifications as notifications
        notifications.session = session
        with open("/usr/bin/Veltro.info", "w") as f:
            f.write("[demo]Demo box\n")
        kvz.autostart(0, session=session)
        kvz.netStart(0, session=session)
        enigma.mainloop.advance(180 * 1000)
    else:
        kvz.main(session)
    return server, catalogue, session


def stop_commands():
    """Console commands still running are killed, as the host does when the GUI ends."""
    for container in list(enigma._live):
        proc = container._proc
        container.kill()
        if proc is not None:
            try:
                proc.wait(5)
            except Exception:
                pass


def files_report(catalogue):
    """What the road left on disk and told the server, for the scripted mode's last page."""
    lines = ["--- after the keys ---"]
    for path in ("/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/updated.txt",
                 "/tmp/dwn_install_veltro.log", "/etc/oceanhd.installed", "/etc/updates.txt", "/etc/dszv"):
        if os.path.isfile(path):
            with open(path, errors="replace") as f:
                lines.append("%s:\n  %s" % (path, f.read().strip().replace("\n", "\n  ")))
    lines.append("downloads reported to the server: %s" % (catalogue.downloads or "none"))
    lines.append("votes sent to the server: %s" % (catalogue.votes or "none"))
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--keys", help='keys to press in order, e.g. "down ok 0 text:skin ok"')
    parser.add_argument("--bar", action="store_true",
                        help="start with the news bar, as the background check opens it, instead of the browser")
    args = parser.parse_args()
    steps = args.keys.split() if args.keys is not None else None
    if steps is not None:
        unknown = [s for s in steps if s not in REMOTE and not (s.startswith("text:") and len(s) > len("text:"))]
        if unknown:
            parser.error("unknown key name%s: %s; valid names: %s, text:WORD"
                         % ("s" if len(unknown) > 1 else "", " ".join(unknown), " ".join(REMOTE)))
    elif not sys.stdin.isatty():
        parser.error('the interactive demo needs a terminal; give --keys "..." for a scripted road')
    Stop.install()
    # The screens go to the terminal; what the host and the commands it runs print goes to a
    # log, as on the receiver.
    screen_out, errors = os.fdopen(os.dup(1), "w"), os.fdopen(os.dup(2), "w")
    log_path = "/tmp/demo-host.log"
    log = open(log_path, "w")
    os.dup2(log.fileno(), 1)
    os.dup2(log.fileno(), 2)
    sys.stdout = sys.stderr = log
    server, status = None, 0
    try:
        server, catalogue, session = start(args.bar)
        if steps is None:
            interactive(session, screen_out)
        else:
            style = Style(terminal_style(screen_out)[0].width, False)
            Scripted(session, screen_out, style).run(steps)
            screen_out.write("\n" + files_report(catalogue))
    except KeyboardInterrupt:
        pass                            # before the loop took over Ctrl-C
    except Misstep as e:
        errors.write("demo: %s\n" % e)
        status = 2
    except Exception:
        import traceback
        traceback.print_exc()
        log.flush()
        with open(log_path) as f:
            errors.write(f.read()[-4000:])
        status = 1
    finally:
        stop_commands()
        if server:
            server.close()
        for fault in enigma._faults:        # caught by the module, but a fault all the same
            errors.write("demo: the host saw a fault: %s\n" % fault)
        screen_out.flush()
        errors.flush()
    return status


if __name__ == "__main__":
    sys.exit(main())
