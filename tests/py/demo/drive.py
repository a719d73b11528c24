"""Driving the demo as a user does: scripted roads printed screen by screen, and the terminal
form on a pseudo-terminal of a given size, where the clock runs by itself."""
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

DEMO = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tools", "demo.py")
ROW = re.compile(r"^[> ] [/ -][+ ][* ] (\S.*?) \| ", re.M)    # a file row of the list: its title
SCREEN_CODES = re.compile(r"\x1b\[[0-9;?]*[A-Za-z]")


def demo_env(**extra):
    # What the demo copies out of the sandbox lands in the test's own /tmp.
    return dict(os.environ, BUILD_ROOT="/tmp/demo-build", **extra)


def scripted(keys, *options):
    return subprocess.run([sys.executable, DEMO, "--keys", keys, *options], capture_output=True, text=True,
                          timeout=120, env=demo_env())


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


class Terminal:
    """The demo on a pseudo-terminal, 100 x 40 unless told otherwise, as a user's terminal."""

    def __init__(self, *args, columns=100, lines=40):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.environ.update(demo_env(TERM="xterm-256color"))
                os.execv(sys.executable, [sys.executable, DEMO, *args])
            finally:
                os._exit(127)
        self.status = None
        self.resize(columns, lines)
        self.out, self.seen = "", 0

    def resize(self, columns, lines):
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", lines, columns, 0, 0))

    def read(self, timeout):
        if select.select([self.fd], [], [], max(0, timeout))[0]:
            try:
                self.out += os.read(self.fd, 65536).decode(errors="replace")
            except OSError:
                return False
        return True

    def wait_for(self, text, timeout=15):
        """Reads until `text` shows after what was waited for before; gives the time it took."""
        start = time.monotonic()
        while text not in self.out[self.seen:]:
            left = start + timeout - time.monotonic()
            assert left > 0, "%r not shown; last output:\n%s" % (text, self.out[-2000:])
            if not self.read(left):
                break
        self.seen = self.out.index(text, self.seen) + len(text)
        return time.monotonic() - start

    def screen(self):
        """The lines of the last screen drawn whole, without colours."""
        end = self.out.rfind("\x1b[J")
        start = self.out.rfind("\x1b[H", 0, end)
        if start < 0 or end < 0:
            return []
        return SCREEN_CODES.sub("", self.out[start:end]).replace("\r", "").split("\n")

    def wait_screen(self, text, timeout=15, start=""):
        """Reads until the screen on the terminal holds `text` on a line that begins with `start`;
        gives its lines."""
        end = time.monotonic() + timeout
        while not any(line.startswith(start) and text in line for line in self.screen()):
            left = end - time.monotonic()
            assert left > 0, "%r not on screen; the screen:\n%s" % (text, "\n".join(self.screen()))
            if not self.read(min(left, 0.2)):
                break
        return self.screen()

    def send(self, keys):
        os.write(self.fd, keys)

    def end(self, timeout=15):
        """The exit status, once the demo has left."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                try:
                    while select.select([self.fd], [], [], 0.1)[0]:
                        self.out += os.read(self.fd, 65536).decode(errors="replace")
                except OSError:
                    pass
                self.modes = termios.tcgetattr(self.fd)
                os.close(self.fd)
                self.status = os.waitstatus_to_exitcode(status)
                return self.status
            self.read(0.05)
        raise AssertionError("the demo did not leave")

    def close(self):
        if self.status is None:         # a failed test: the demo leaves as on a termination
            os.kill(self.pid, signal.SIGTERM)
            try:
                self.end()
            except AssertionError:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)


def scripted_on(columns, lines, keys, *options):
    """A scripted road printed to a terminal of that size: (exit status, what it printed)."""
    term = Terminal("--keys", keys, *options, columns=columns, lines=lines)
    try:
        status = term.end(timeout=120)
    finally:
        term.close()
    return status, term.out.replace("\r\n", "\n")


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
