"""The demo as a user drives it: scripted roads printed screen by screen, and the terminal form
on a pseudo-terminal, where the clock runs by itself."""
import fcntl
import os
import pty
import re
import select
import signal
import struct
import subprocess
import sys
import termios
import time

import pytest

DEMO = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tools", "demo.py")
ROW = re.compile(r"^[> ] (\S.*?) \| ", re.M)        # a file row of the list: its title


def scripted(keys, *options):
    return subprocess.run([sys.executable, DEMO, "--keys", keys, *options], capture_output=True, text=True,
                          timeout=120)


def screens(out):
    """The printed screens in order, as (header, text); the first one has the header ""."""
    parts = re.split(r"^--- (.+) ---$", out.split("\n--- after the keys ---\n")[0], flags=re.M)
    return [("", parts[0].strip("\n"))] + [(h, t.strip("\n")) for h, t in zip(parts[1::2], parts[2::2])]


def after_key(shown, key, press=-1):
    """The screens from the one that a press of `key` (the last one by default) led to."""
    at = [i for i, (header, _) in enumerate(shown) if header == "key: " + key][press]
    return shown[at:]


def title(text):
    return text.splitlines()[1]


def test_a_scripted_road_with_search_details_and_installation():
    run = scripted("back 0 text:skin ok down ok yellow ok ok")
    assert run.returncode == 0, run.stderr
    shown = screens(run.stdout)
    keyboard = after_key(shown, "text:skin")[0][1]
    assert title(keyboard) == "Search download:" and "Text: skin_" in keyboard
    results = after_key(shown, "ok", 0)[0][1]
    assert "Search of [skin]" in results
    assert ROW.findall(results) == ["Skin Ocean HD", "Skin Coral HD"]      # the server's matches only
    details = [text for header, text in shown if "Category: Skins" in text and "p101.png" in text]
    assert details and re.search(r"\|\s+320 x 180 px\s+\|", details[-1])    # the preview as a box
    assert "[g green] Like" in details[-1] and "[y yellow] INSTALL" in details[-1]
    assert "Installation Completed" in run.stdout
    assert "downloads reported to the server: ['101']" in run.stdout


# (menu keys after the first page, file rows in the order the server gave them)
ORDERS = [
    ("back menu 5", ["Skin Ocean HD", "Picons 19.2E", "Demo plug-in", "Skin Coral HD", "Settings 19.2E"]),
    ("back menu 6", ["Picons 19.2E", "Skin Ocean HD", "Skin Coral HD", "Settings 19.2E", "Demo plug-in"]),
    ("back menu 7", ["Settings 19.2E", "Skin Ocean HD", "Demo plug-in", "Skin Coral HD", "Picons 19.2E"]),
    ("back 0 text:skin ok menu 8", ["Skin Coral HD", "Skin Ocean HD"]),       # no name order on the home page
]


@pytest.mark.parametrize("keys,titles", ORDERS, ids=["latest", "likes", "downloads", "name"])
def test_each_sort_order_gives_its_own_rows(keys, titles):
    run = scripted(keys)
    assert run.returncode == 0, run.stderr
    last = screens(run.stdout)[-1][1]
    assert ROW.findall(last) == titles


def test_the_progress_screens_between_yes_and_the_result_do_not_depend_on_the_download_speed():
    # The slow entry takes seconds to arrive; the road still shows it complete, once.
    run = scripted("back down down down down down ok yellow ok")
    assert run.returncode == 0, run.stderr
    road = after_key(screens(run.stdout), "ok")
    texts = [text for _, text in road]
    moments = [h for h, _ in road[1:]]                          # "+0.6 s" and on, each later
    assert moments == sorted(moments, key=lambda h: float(h[1:-2])) and len(set(moments)) == len(moments)
    steps = [r"^Wait\.\.\.$", r"^Downloading \[skin-coralhd_1\.2\] - 10\.00 Kb \.\.\.$",
             r"-> 10\.00 Kb of 10\.00 Kb \(100%\)$", r"^Installing\.\.\.>>>$", r"^Installing\.\.\.>$",
             r"^Finish\.\.\.$", r"^Installation Completed$"]
    firsts = [next(i for i, t in enumerate(texts) if re.search(s, t, re.M)) for s in steps]
    assert firsts == sorted(firsts) and len(set(firsts)) == len(firsts), firsts
    assert "usr/share/enigma2/CoralHD/skin.xml" in texts[firsts[4]]
    assert not re.search(r"\((?!100%)\d+%\)", run.stdout)      # never a partial download
    assert title(texts[-1]) == "veltro Installation"


def test_the_news_bar_shows_the_news_the_check_found_and_opens_the_browser():
    run = scripted("right ok", "--bar")
    assert run.returncode == 0, run.stderr
    shown = screens(run.stdout)
    assert title(shown[0][1]) == "New veltro updates found!!"
    assert shown[1][1].splitlines()[3:] == ["Skin Ocean HD: a new skin with a dark ocean theme", "Skins"]
    assert "veltro News" in shown[2][1]                   # the browser, whose news opens by itself


@pytest.mark.parametrize("keys,message,ran", [
    ("back dwn", "unknown key name: dwn; valid names: up down left right ok back red green yellow blue "
                 "menu info 0 1 2 3 4 5 6 7 8 9, text:WORD", False),
    ("text: back", "unknown key name: text:;", False),
    ("back text:skin", "text:skin needs the on-screen keyboard on top, not descargasKVZ", True),
])
def test_a_step_that_cannot_be_taken_is_an_error(keys, message, ran):
    run = scripted(keys)
    assert run.returncode == 2 and message in run.stderr, run.stderr
    assert ("key: back" in run.stdout) == ran           # unknown names stop the road before it starts


class Terminal:
    """The demo on a pseudo-terminal of 100 x 40, as a user's terminal."""

    def __init__(self):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.environ["TERM"] = "xterm-256color"
                os.execv(sys.executable, [sys.executable, DEMO])
            finally:
                os._exit(127)
        self.status = None
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 100, 0, 0))
        self.out, self.seen = "", 0

    def wait_for(self, text, timeout=15):
        """Reads until `text` shows after what was waited for before; gives the time it took."""
        start = time.monotonic()
        while text not in self.out[self.seen:]:
            left = start + timeout - time.monotonic()
            assert left > 0, "%r not shown; last output:\n%s" % (text, self.out[-2000:])
            if select.select([self.fd], [], [], left)[0]:
                try:
                    self.out += os.read(self.fd, 65536).decode(errors="replace")
                except OSError:
                    break
        self.seen = self.out.index(text, self.seen) + len(text)
        return time.monotonic() - start

    def send(self, keys):
        os.write(self.fd, keys)

    def end(self):
        """The exit status, once the demo has left."""
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                try:
                    while select.select([self.fd], [], [], 0.1)[0]:
                        self.out += os.read(self.fd, 65536).decode(errors="replace")
                except OSError:
                    pass
                os.close(self.fd)
                self.status = os.waitstatus_to_exitcode(status)
                return self.status
            time.sleep(0.05)
        raise AssertionError("the demo did not leave")

    def close(self):
        if self.status is None:         # a failed test: the demo leaves as on a termination
            os.kill(self.pid, signal.SIGTERM)
            try:
                self.end()
            except AssertionError:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)


@pytest.fixture
def term():
    terminal = Terminal()
    yield terminal
    terminal.close()


def test_on_a_terminal_a_timed_box_closes_by_itself_and_ctrl_c_leaves_cleanly(term):
    term.wait_for("veltro News")                                  # the news opens by itself
    term.send(b"\x1b")
    term.wait_for("Home :: Recent Downloads")
    term.wait_for("\x1b[44;97m[b] veltro News\x1b[0m")             # a colour key in its colour
    term.send(b"0")
    term.wait_for("Search download:")
    term.send(b"ab\r")                                            # too short: an 8 s box
    term.wait_for("The search term must be at least 3 characters!")
    took = term.wait_for("Home :: Recent Downloads")              # and no key closes it
    assert took > 5                                               # on the clock, not at once
    term.send(b"\x03")
    assert term.end() == 0
    assert "Traceback" not in term.out


def test_leaving_during_a_stalled_download_ends_its_command(term):
    term.wait_for("veltro News")
    term.send(b"\x1b")
    term.wait_for("Home :: Recent Downloads")
    term.send(b"\x1b[B" * 6)                                      # down to the entry whose file stalls
    term.wait_for("> Settings 19.2E")
    term.send(b"\r")
    term.wait_for("p105.png")
    term.send(b"y")
    term.wait_for("Do you want to install?")
    term.send(b"\r")
    term.wait_for("(50%)")
    running = [p for p in os.listdir("/proc") if p.isdigit() and b"settings-19e" in read_cmdline(p)
               and term.pid in (parent(p), parent(parent(p)))]
    assert running                                                # wget (and the shell that runs it)
    term.send(b"q")
    assert term.end() == 0
    assert [p for p in running if os.path.exists("/proc/" + p) and read_cmdline(p)] == []


def read_cmdline(pid):
    try:
        with open("/proc/%s/cmdline" % pid, "rb") as f:
            return f.read()
    except OSError:
        return b""


def parent(pid):
    try:
        with open("/proc/%s/stat" % pid) as f:
            return int(f.read().rpartition(")")[2].split()[1])
    except (OSError, ValueError, IndexError):
        return None
