#!/usr/bin/env python3
"""The downloads manager in a terminal, inside the sandbox, against the sample catalogue.

Each screen is drawn as text, as tall as the terminal, and drawn again whenever it changes: the
main loop's clock follows the wall clock, so timers fire, timed boxes count down and close and
the commands' output shows while you wait. Keys: arrows, Enter (OK), Esc (back), r/g/y/b (colour
keys), m (menu), i (info), digits; in the on-screen keyboard letters type, Backspace erases and
Enter ends. The footer names the keys that act on the screen on top. q or Ctrl-C leaves.
With --keys "down ok text:WORD wait:SECONDS ..." it presses those keys in order, turns the loop
after each until the screen is idle, and prints every screen it passes."""
import argparse
import importlib
import math
import os
import select
import signal
import sys
import termios
import time
import tty
import weakref

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(TOP, "tests", "py"))
sys.path.insert(0, os.path.join(TOP, "tools", "demo"))

import enigma  # noqa: E402
import sample_catalogue  # noqa: E402
import Tools.Notifications as notifications  # noqa: E402
from Plugins.Extensions.morvaMenu.kvzVirtualKeyboard import kvzVirtualKeyboard  # noqa: E402
from Screens.MessageBox import MessageBox  # noqa: E402
from Screens.Standby import TryQuitMainloop  # noqa: E402

from drawing import (REMOTE, Drawn, Page, Style, cut, draw, fit, key_footer,  # noqa: E402
                     legend, pack)
from termkeys import KeyReader  # noqa: E402

KVZ = "Plugins.Extensions.morvaMenu.kvzPlugins.descargasKVZ.descargasKVZ"
INSTALL_LOG = "/tmp/dwn_install_veltro.log"

TERMINAL = {"\x1b[A": "up", "\x1b[B": "down", "\x1b[C": "right", "\x1b[D": "left", "\x1bOA": "up", "\x1bOB": "down",
            "\x1bOC": "right", "\x1bOD": "left", "\r": "ok", "\n": "ok", "\x1b": "back", "r": "red", "g": "green",
            "y": "yellow", "b": "blue", "m": "menu", "i": "info", **{str(n): str(n) for n in range(10)}}

IDLE_MS = 1500          # nothing due sooner: the screen waits for the user
SETTLE_MS = 30000       # at most this much clock time per scripted key
COMMAND_WAIT_S = 20     # a console command still running after this counts as stalled
RESTART_MS = 1000       # the restart screen shows this long before the session starts again
SMALLEST = (40, 15)     # columns and lines every screen fits in
WIDEST = 120
ROOMY = 24              # from this many lines on, the footer has a blank line and the marks' legend
STALL_S = 3             # a download that got nothing for this long waits for data
# How the installation's download gives up on a server that stalls: wget's own defaults of 20
# tries and a pause before each retry of 1 s more than the last, up to 10 s, each try ending
# after the read time-out of 10 s its command sets; the installation gives up after 1200 s.
WGET_TRIES, WGET_READ_S, WGET_PAUSE_S, DOWNLOAD_LIMIT_S = 20, 10, 10, 1200


class Stop:
    """A termination (Ctrl-C too) asks the loop to end at its next turn: raised inside a module
    call, it would be taken for that call's own failure. Ctrl-C is the user's way out, status 0;
    any other signal ends the demo as it ends a program, with 128 + its number."""
    asked = None
    wake = None
    SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGQUIT, signal.SIGHUP)

    @classmethod
    def install(cls):
        cls.wake, w = os.pipe()
        os.set_blocking(w, False)
        signal.set_wakeup_fd(w)
        for sig in cls.SIGNALS:
            signal.signal(sig, cls._ask)

    @classmethod
    def _ask(cls, signum, frame):
        cls.asked = cls.asked or signum

    @classmethod
    def status(cls):
        return 0 if cls.asked in (None, signal.SIGINT) else 128 + cls.asked


class Misstep(Exception):
    """A scripted step that cannot be taken on the screen on top."""


# The receiver

def prepare(bar):
    """What the receiver holds before its GUI starts: the server's address, the update stamp the
    box has seen, and for the news bar the box's image information."""
    server, catalogue = sample_catalogue.serve()
    with open("/etc/updates.txt", "w") as f:
        f.write(sample_catalogue.SEEN_STAMP)
    if bar:
        with open("/usr/bin/Veltro.info", "w") as f:
            f.write("[demo]Demo box\n")
    importlib.import_module(KVZ).URLXML = server.url
    return server, catalogue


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


def mentions_log(screen):
    texts = [getattr(screen, "text", "")] + [w.getText() for w in screen.values()
                                             if hasattr(w, "getText") and getattr(w, "visible", True)]
    return any(isinstance(t, str) and INSTALL_LOG in t for t in texts)


def wget_tries():
    """When each try of a download that stalls starts, in seconds from the download's start, and
    when wget gives up."""
    starts, at = [], 0.0
    for n in range(1, WGET_TRIES + 1):
        starts.append(at)
        at += WGET_READ_S + (min(n, WGET_PAUSE_S) if n < WGET_TRIES else 0)
    return starts, at


def duration(seconds):
    seconds = max(0, int(round(seconds)))
    return "%d min %d s" % divmod(seconds, 60) if seconds >= 60 else "%d s" % seconds


def tv_picture(style):
    """What the receiver shows once every screen of the GUI has closed."""
    return Drawn("The receiver", [
        style.wrap("Every screen of the downloads manager has closed: the receiver shows its TV picture."),
        style.wrap("Enter opens the downloads manager again, as from the receiver's menu.")], [])


class LogReader:
    """The installation log, read from the demo: the result names it, but it lives in the
    sandbox's own /tmp."""

    def __init__(self):
        self.page = 0
        try:
            with open(INSTALL_LOG, errors="replace") as f:
                self.text = f.read().rstrip("\n") or "(the log is empty)"
        except OSError as e:
            self.text = "The log could not be read: %s." % (e.strerror or e)

    def drawn(self, style):
        return Drawn("Installation log", [style.wrap(INSTALL_LOG), Page(style.wrap(self.text), self)], [])

    def press(self, key):
        """Gives False when the key closes the reader."""
        if key in ("up", "left"):
            self.page = max(0, self.page - 1)
        elif key in ("down", "right"):
            self.page += 1
        return key not in ("back", "ok")


class Demo:
    """The receiver as its user meets it: the GUI session, the demo's own screens over it (the
    installation log, the TV picture once every screen has closed) and what the demo says."""

    def __init__(self, bar):
        self.bar = bar
        self.reader = None          # the installation log, when open
        self.notice = ""            # said above the screen until the next key
        self.seen = {}              # id(screen) -> (its weak reference, the clock when first drawn)
        self.restart_at = None      # when the session starts again after a GUI restart
        self.stall = None           # the download being watched for data: path, size, since when
        self.start_session()

    def start_session(self):
        from StartEnigma import Session
        kvz = importlib.import_module(KVZ)
        self.session = Session()
        if self.bar:
            # As the session starts on the receiver: the update check finds the news, and the
            # bar opens 180 s later; the demo starts at that moment.
            notifications.session = self.session
            kvz.autostart(0, session=self.session)
            kvz.netStart(0, session=self.session)
            enigma.mainloop.advance(180 * 1000)
        else:
            kvz.main(self.session)

    def restart(self):
        """The GUI restarts as on the receiver: what ran in it is gone, what it wrote stays."""
        stop_commands()
        faults, now = list(enigma._faults), enigma.mainloop.now()
        enigma._reset()
        enigma._faults[:] = faults
        enigma.mainloop.advance(now)            # the clock goes on from where it was
        notifications._reset()
        self.reader, self.restart_at, self.stall = None, None, None
        self.seen.clear()
        self.start_session()
        self.notice = ("The GUI has restarted: the demo started the session again, with what the "
                       "installation left on disk.")

    def tick(self):
        """A restart that is due; gives whether the session started again."""
        if not isinstance(self.session.current_dialog, TryQuitMainloop):
            self.restart_at = None
        elif self.restart_at is None:
            self.restart_at = enigma.mainloop.now() + RESTART_MS
        elif enigma.mainloop.now() >= self.restart_at:
            self.restart()
            return True
        return False

    def next_due(self):
        due = [d for d in (enigma.mainloop.next_due(), self.restart_at) if d is not None]
        return min(due) if due else None

    def press(self, key):
        """One remote key on the screen on top."""
        self.notice = ""
        if self.reader is not None:
            if not self.reader.press(key):
                self.reader = None
        elif self.session.current_dialog is None:
            if key == "ok":             # as from the receiver's menu
                importlib.import_module(KVZ).main(self.session)
                enigma.mainloop.idle()
        else:
            self.session.press(key)

    def log_offered(self):
        top = self.session.current_dialog
        return (self.reader is None and top is not None and not isinstance(top, kvzVirtualKeyboard)
                and os.path.isfile(INSTALL_LOG) and mentions_log(top))

    def open_log(self):
        self.notice = ""
        self.reader = LogReader()

    def first_seen(self, screen):
        ref, at = self.seen.get(id(screen), (None, None))
        if ref is None or ref() is not screen:
            ref, at = weakref.ref(screen), enigma.mainloop.now()
            self.seen[id(screen)] = (ref, at)
        return at

    def view(self, style):
        """(drawn screen, the footer's parts: the keys that act on it and what they do)."""
        if self.reader is not None:
            return self.reader.drawn(style), [("[arrows]", "page"), ("[Enter] [Esc]", "close the log")]
        top = self.session.current_dialog
        if top is None:
            return tv_picture(style), [("[Enter]", "open the downloads manager")]
        drawn = draw(top, style)
        if isinstance(top, MessageBox) and top.timeout and top.timeout > 0 and top.timer.isActive():
            left = top.timeout * 1000 - (enigma.mainloop.now() - self.first_seen(top))
            drawn.blocks.append(["(closes by itself in %d s)" % max(1, math.ceil(left / 1000.0))])
        if isinstance(top, kvzVirtualKeyboard):
            return drawn, [("", "type the text"), ("[Backspace]", "erase"), ("[Enter]", "OK"), ("[Esc]", "cancel")]
        if getattr(top, "bloqueado", False) is True:
            return drawn, [("", "keys locked while the installation runs")]
        return drawn, key_footer(drawn.acting, style)

    def stall_lines(self, style):
        """What the demo says of a download that gets no data: how long, and when it gives up."""
        top = self.session.current_dialog
        if getattr(top, "bloqueado", False) is not True or getattr(top, "paso", None) != 20:
            self.stall = None
            return []
        try:
            row = top.listado[top["listaA"].getSelectionIndex()]
            path = "/tmp/" + os.path.basename(str(row[0]))
            size = os.path.getsize(path) if os.path.isfile(path) else -1
            elapsed = time.time() - float(top.t1)
        except (AttributeError, IndexError, KeyError, TypeError, ValueError, OSError):
            return []
        now = time.monotonic()
        if self.stall is None or self.stall[:2] != [path, size]:
            self.stall = [path, size, now]
            return []
        if now - self.stall[2] < STALL_S:
            return []
        starts, end = wget_tries()
        tries = len([s for s in starts if s <= elapsed])
        left = end - elapsed if end > elapsed else DOWNLOAD_LIMIT_S - elapsed
        return style.wrap("The download waits for data: none for %s (wget's try %d of %d). It gives up in "
                          "about %s; the keys stay locked until then."
                          % (duration(now - self.stall[2]), tries, WGET_TRIES, duration(left)))

    def frame(self, style, height, live):
        """(head, body, key labels, footer) lines for a terminal `height` lines tall; `live`: a
        user watches, so the footer has the clock and what the demo sees of a stalled download."""
        drawn, parts = self.view(style)
        extra = [("[l]", "read the installation log")] if self.log_offered() else []
        extra.append(("[q]", "quit"))
        roomy = height >= ROOMY
        if roomy and drawn.marks:
            extra.append(("", "marks: " + "  ".join(legend(drawn.marks))))
        extra.append(("", "clock %d s" % (enigma.mainloop.now() // 1000)))
        words = [" ".join(p for p in part if p) for part in extra]
        foot = pack([" ".join(p for p in part if p) for part in parts] + words, style.width)
        if not roomy and len(foot) > 1:     # a short terminal: the remote keys without their words
            foot = pack([mark or text for mark, text in parts] + words, style.width, "  ")
        foot = ([""] if roomy else []) + (self.stall_lines(style) if live else []) + foot
        head = ["=" * style.width] if roomy else []
        head += [cut(drawn.title, style.width), "-" * style.width]
        notice = style.wrap(self.notice) if self.notice else []
        room = height - len(head) - len(notice) - len(drawn.keys) - len(foot)
        return head, notice + fit(drawn.blocks, room), drawn.keys, foot


# Running the keys

def on_top(demo):
    """The screen on top as the user sees it: its title and its first line."""
    if demo.reader is not None:
        return "the installation log"
    drawn = demo.view(Style(WIDEST, False))[0]
    first = next((b[0].strip() for b in drawn.blocks if isinstance(b, list) and b and b[0].strip()), "")
    return '"%s"' % drawn.title + (" (%s)" % first if first and first != drawn.title else "")


def type_text(demo, word):
    keyboard = demo.session.current_dialog
    if demo.reader is not None or not isinstance(keyboard, kvzVirtualKeyboard):
        raise Misstep("text:%s needs the on-screen keyboard on top, not %s" % (word, on_top(demo)))
    keyboard.type(word)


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
    """The --keys road: every screen it passes, printed once, as a terminal of the given size
    would show it."""

    def __init__(self, demo, out, style, height):
        self.demo, self.out, self.style, self.height, self.last = demo, out, style, height, None

    def show(self, header=None, always=False):
        head, body, keys, _ = self.demo.frame(self.style, self.height, live=False)
        text = "\n".join(head + body + keys)
        if always or text != self.last:
            if header:
                self.out.write("\n--- %s ---\n" % header)
            self.out.write(text + "\n")
            self.last = text

    def turn(self, until=None):
        """Turns the loop, jumping the clock from one timer to the next: up to `until`, or else
        until nothing is due soon and no command runs."""
        loop, waited = enigma.mainloop, set()
        start = loop.now()
        while not Stop.asked:
            loop.idle()
            if self.demo.tick():
                start = loop.now()          # a new session: its own start
                loop.idle()
            self.show("+%.1f s" % ((loop.now() - start) / 1000.0))
            if until is not None and loop.now() >= until:
                return
            if until is None and loop.now() - start >= SETTLE_MS:
                return
            if loop._pollers:
                if not wait_for_commands(waited):
                    time.sleep(0.01)        # a stalled command: the clock goes on as it runs
                    loop.advance(100 if until is None else max(0, min(100, until - loop.now())))
                continue
            due = self.demo.next_due()
            if until is None and (due is None or due - loop.now() > IDLE_MS):
                return
            step = until if due is None else due if until is None else min(due, until)
            loop.advance(max(0, step - loop.now()))

    def run(self, steps):
        self.show()
        self.turn()
        for step in steps:
            if Stop.asked:
                return
            if step.startswith("wait:"):
                self.show("key: %s" % step, always=True)
                self.turn(until=enigma.mainloop.now() + round(float(step[len("wait:"):]) * 1000))
                continue
            if step.startswith("text:"):
                type_text(self.demo, step[len("text:"):])
            else:
                self.demo.press(step)
            self.show("key: %s" % step, always=True)
            self.turn()


def take_key(demo, ch):
    """One terminal key; gives False when it asks to leave."""
    screen = demo.session.current_dialog
    if ch == "\x03":
        return False
    if demo.reader is None and isinstance(screen, kvzVirtualKeyboard):
        if ch in ("\x7f", "\x08"):
            screen.erase(1)
        elif len(ch) == 1 and ch.isprintable():
            screen.type(ch)
        elif ch in ("\r", "\n", "\x1b"):
            demo.press(TERMINAL[ch])
        return True
    if ch == "q":
        return False
    if ch == "l" and demo.log_offered():
        demo.open_log()
    elif ch in TERMINAL:
        demo.press(TERMINAL[ch])
    return True


def terminal_size(out):
    try:
        columns, lines = os.get_terminal_size(out.fileno())
    except OSError:
        columns, lines = 0, 0
    return columns or 100, lines or 40      # a terminal that does not say


def has_colours(out):
    if not out.isatty() or os.environ.get("NO_COLOR") or os.environ.get("TERM", "dumb") == "dumb":
        return False
    try:
        import curses
        curses.setupterm(fd=out.fileno())
        return curses.tigetnum("colors") >= 8
    except Exception:
        return False


def too_small(columns, lines):
    text = ("The terminal is too small (%d x %d): the demo needs at least %d columns and %d lines. "
            "Make it larger, or press q to leave." % ((columns, lines) + SMALLEST))
    return Style(max(10, columns), False).wrap(text)[:max(1, lines)]


def interactive(demo, out):
    fd = sys.stdin.fileno()
    saved = termios.tcgetattr(fd)
    loop, reader, colour = enigma.mainloop, KeyReader(), has_colours(out)
    wall, owed = time.monotonic(), 0.0
    last = None
    try:
        tty.setcbreak(fd)
        out.write("\x1b[?25l\x1b[2J")
        while not Stop.asked:
            # The clock follows the wall clock; timers that fell due meanwhile fire now.
            now = time.monotonic()
            owed, wall = owed + (now - wall) * 1000, now
            if owed >= 1:
                loop.advance(int(owed))
                owed -= int(owed)
            else:
                loop.idle()
            demo.tick()
            columns, lines = terminal_size(out)
            small = columns < SMALLEST[0] or lines < SMALLEST[1]
            if small:
                shown = too_small(columns, lines)
            else:
                head, body, keys, foot = demo.frame(Style(min(columns, WIDEST), colour), lines, live=True)
                shown = head + body + keys + foot
            text = "\x1b[K\n".join(shown)
            if text != last:
                out.write("\x1b[H" + text + "\x1b[K\x1b[J")
                out.flush()
                last = text
            due = demo.next_due()
            wait = 0.02 if loop._pollers else min(0.5, 1 - (loop.now() % 1000) / 1000.0,
                                                  (due - loop.now()) / 1000.0 if due is not None else 1)
            if reader.wait() is not None:
                wait = min(wait, reader.wait())
            ready = select.select([fd, Stop.wake], [], [], max(0.0, wait))[0]
            if Stop.wake in ready:
                os.read(Stop.wake, 512)
            now = time.monotonic()
            keys = reader.expire(now) + (reader.feed(os.read(fd, 1024), now) if fd in ready else [])
            for ch in keys:
                if small:
                    if ch in ("q", "\x03"):
                        return
                elif not take_key(demo, ch):
                    return
    finally:
        try:
            termios.tcsetattr(fd, termios.TCSADRAIN, saved)
            out.write("\x1b[?25h\n")
            out.flush()
        except OSError:
            pass                        # the terminal is gone (a hang-up)


# Leaving

def outside(path):
    """`path` as it is reached from outside the sandbox."""
    root = os.environ.get("SANDBOX_ROOT", "")
    if root and path.startswith(root + "/outer-tmp/"):
        return "/tmp/" + path[len(root + "/outer-tmp/"):]
    if root and path.startswith(root + "/checkout/"):
        return "%s, in the checkout" % path[len(root + "/checkout/"):]
    return path


def copy_log():
    """The installation log copied out of the sandbox's private /tmp; gives what to tell the
    user, or None when there is no log."""
    if not os.path.isfile(INSTALL_LOG):
        return None
    folder = os.path.join(os.environ.get("BUILD_ROOT") or os.path.join(TOP, "build"), "demo")
    target = os.path.join(folder, os.path.basename(INSTALL_LOG))
    try:
        with open(INSTALL_LOG, "rb") as f:
            data = f.read()
        os.makedirs(folder, exist_ok=True)
        part = "%s.%d" % (target, os.getpid())      # another demo may be leaving at the same time
        with open(part, "wb") as f:
            f.write(data)
        os.replace(part, target)
    except OSError as e:
        return "The installation log could not be copied to %s: %s." % (outside(target), e.strerror or e)
    return "The installation log is copied to %s." % outside(target)


def titles_of(ids):
    names = {e[0]: e[1] for e in sample_catalogue.ENTRIES}
    return ", ".join(names.get(i, "an entry unknown to the catalogue (%s)" % i) for i in ids) or "none"


def files_report(catalogue):
    """What the road left on disk and told the server, for the scripted mode's last page."""
    lines = ["--- after the keys ---"]
    for path in ("/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/updated.txt",
                 INSTALL_LOG, "/etc/oceanhd.installed", "/etc/updates.txt", "/etc/dszv"):
        if os.path.isfile(path):
            with open(path, errors="replace") as f:
                lines.append("%s:\n  %s" % (path, f.read().strip().replace("\n", "\n  ")))
    lines.append("downloads reported to the server: %s" % titles_of(catalogue.downloads))
    lines.append("votes sent to the server: %s" % titles_of(catalogue.votes))
    return "\n".join(lines) + "\n"


def valid_step(step):
    if step in REMOTE or (step.startswith("text:") and len(step) > len("text:")):
        return True
    seconds = step[len("wait:"):] if step.startswith("wait:") else ""
    try:
        return math.isfinite(float(seconds)) and float(seconds) > 0
    except ValueError:
        return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--keys", help='keys to press in order, e.g. "down ok 0 text:skin ok wait:10"')
    parser.add_argument("--bar", action="store_true",
                        help="start with the news bar, as the background check opens it, instead of the browser")
    args = parser.parse_args()
    steps = args.keys.split() if args.keys is not None else None
    if steps is not None:
        unknown = [s for s in steps if not valid_step(s)]
        if unknown:
            parser.error("unknown key name%s: %s; valid names: %s, text:WORD, wait:SECONDS (more than 0)"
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
        server, catalogue = prepare(args.bar)
        demo = Demo(args.bar)
        if steps is None:
            interactive(demo, screen_out)
        else:
            columns, lines = terminal_size(screen_out)
            style = Style(max(SMALLEST[0], min(columns, WIDEST)), False)
            Scripted(demo, screen_out, style, max(SMALLEST[1], lines)).run(steps)
            screen_out.write("\n" + files_report(catalogue))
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
        copied = copy_log()
        try:
            if copied:
                screen_out.write(copied + "\n")
            for fault in enigma._faults:    # caught by the module, but a fault all the same
                errors.write("demo: the host saw a fault: %s\n" % fault)
            screen_out.flush()
            errors.flush()
        except OSError:
            pass                            # the terminal is gone
    return status or Stop.status()


if __name__ == "__main__":
    sys.exit(main())
