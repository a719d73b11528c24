"""Stand-in of the host's core module: timers on a virtual clock, and the core objects.

Nothing sleeps: tests move the clock with `mainloop.advance(ms)`; due timers fire in order.
The loop's clock is monotonic; the wall clock runs with it but can be set like a receiver's,
which sets its clock from the broadcast or the network some time after start-up
(`mainloop.set_time`). `virtual_time` is the `time` module on these two clocks.
"""
import heapq
import itertools
import time as _time
import weakref
import os
import signal
import subprocess


class MainLoop:
    WALL_AT_START = 1_700_000_000   # the wall clock, in seconds since the epoch, while the loop is at 0

    def __init__(self):
        self.now_ms = 0
        self._wall_offset = float(self.WALL_AT_START)
        self._later = set()        # work due after a delay, held until it runs
        self._timers = []          # heap of (due, seq, timer, generation)
        self._seq = itertools.count()
        self._calls = []           # work queued for the next turn of the loop
        self._pollers = []         # callables returning True while they wait for outside events

    def now(self):
        return self.now_ms

    def monotonic(self):
        """Seconds on the loop's clock, which never jumps."""
        return self.now_ms / 1000.0

    def time(self):
        """The wall clock: seconds since the epoch."""
        return self._wall_offset + self.now_ms / 1000.0

    def set_time(self, seconds):
        """Sets the wall clock, forward or back; the loop's clock and its timers are unmoved."""
        self._wall_offset = float(seconds) - self.now_ms / 1000.0

    def call_soon(self, fn, *args):
        self._calls.append((fn, args))

    def call_later(self, delay_ms, fn, *args):
        """Runs `fn` once, on a later turn of the loop, when `delay_ms` have passed: a single-shot
        timer that the loop holds until it fires."""
        timer = eTimer()
        self._later.add(timer)
        timer.callback.append(lambda: (self._later.discard(timer), fn(*args)))
        timer.start(delay_ms, True)

    def add_poller(self, fn):
        self._pollers.append(fn)

    def _arm(self, timer, delay_ms):
        # The loop holds a timer weakly: a timer that nothing refers to any more never fires.
        heapq.heappush(self._timers, (self.now_ms + max(0, int(delay_ms)), next(self._seq), weakref.ref(timer),
                                      timer._generation))

    def _run_calls(self):
        ran = False
        for poll in list(self._pollers):
            if poll() is False:
                self._pollers.remove(poll)
        while self._calls:
            fn, args = self._calls.pop(0)
            fn(*args)
            ran = True
        return ran

    def _fire_due(self, until):
        while self._timers and self._timers[0][0] <= until:
            due, _, ref, gen = heapq.heappop(self._timers)
            timer = ref()
            if timer is None or gen != timer._generation or not timer._active:
                continue
            self.now_ms = max(self.now_ms, due)
            timer._fire()
            self._run_calls()
            return True
        return False

    def idle(self):
        """Runs queued work and the timers already due, without moving the clock."""
        while self._run_calls() or self._fire_due(self.now_ms):
            pass

    def advance(self, ms):
        """Moves the virtual clock forward by `ms`, firing every timer that falls due."""
        until = self.now_ms + int(ms)
        self.idle()
        while self._fire_due(until):
            self.idle()
        self.now_ms = until
        self.idle()

    def next_due(self):
        live = [t for t in self._timers if t[2]() is not None and t[3] == t[2]()._generation and t[2]()._active]
        return min(live)[0] if live else None


mainloop = MainLoop()


class VirtualTime:
    """The `time` module with its clocks on the main loop: `time()` and the local and UTC times
    without an argument follow the wall clock, `monotonic()` the loop's own clock; everything
    else is the real module's. Tests install it as a module's `time`."""

    def time(self):
        return mainloop.time()

    def time_ns(self):
        return int(mainloop.time() * 1e9)

    def monotonic(self):
        return mainloop.monotonic()

    def monotonic_ns(self):
        return mainloop.now_ms * 1_000_000

    def localtime(self, secs=None):
        return _time.localtime(mainloop.time() if secs is None else secs)

    def gmtime(self, secs=None):
        return _time.gmtime(mainloop.time() if secs is None else secs)

    def ctime(self, secs=None):
        return _time.ctime(mainloop.time() if secs is None else secs)

    def strftime(self, format, t=None):
        return _time.strftime(format, self.localtime() if t is None else t)

    def __getattr__(self, name):
        return getattr(_time, name)


virtual_time = VirtualTime()


class ClosedScreenError(AssertionError):
    """A closed screen, or a widget of one, was made to act."""


_faults = []    # every ClosedScreenError raised, kept even when the caller swallowed it


def _closed_screen(obj):
    """The closed screen that `obj` (a bound callback, a screen or a widget) belongs to, or None."""
    owner = getattr(obj, "__self__", obj)
    screen = getattr(owner, "_screen", None) or owner
    return screen if getattr(screen, "_closed", False) else None


def _check_alive(obj, what):
    """On the receiver a closed screen never acts again: whatever makes one act is a fault, raised
    here and kept in `_faults`, so that the test that caused it fails even when it was caught."""
    screen = _closed_screen(obj)
    if screen is not None:
        fault = ClosedScreenError("%s on %s, which is closed" % (what, type(screen).__name__))
        _faults.append(str(fault))
        raise fault


def _call_back(listeners, *args, what="callback"):
    for fn in list(listeners):
        _check_alive(fn, what)
        fn(*args)


class eTimer:
    def __init__(self):
        self.callback = []
        self._active = False
        self._single = True
        self._interval = 0
        self._generation = 0

    def start(self, msec, singleshot=False):
        self.stop()
        self._active, self._single, self._interval = True, bool(singleshot), int(msec)
        mainloop._arm(self, msec)

    def startLongTimer(self, seconds):
        self.start(int(seconds) * 1000, True)

    def stop(self):
        self._active = False
        self._generation += 1

    def isActive(self):
        return self._active

    def _fire(self):
        if self._single:
            self._active = False
        else:
            mainloop._arm(self, self._interval)
        _call_back(self.callback, what="timer")


class eSize:
    def __init__(self, width=0, height=0):
        self._w, self._h = int(width), int(height)

    def width(self):
        return self._w

    def height(self):
        return self._h


class gFont:
    def __init__(self, family, size):
        self.family, self.size = family, size


class eListboxPythonMultiContent:
    TYPE_TEXT, TYPE_PROGRESS, TYPE_PIXMAP, TYPE_PIXMAP_ALPHATEST, TYPE_PIXMAP_ALPHABLEND = 0, 1, 2, 3, 4

    def __init__(self):
        self.fonts = {}
        self.item_height = None
        self.items = []

    def setFont(self, slot, font):
        self.fonts[slot] = font

    def setItemHeight(self, height):
        self.item_height = height

    def setList(self, items):
        self.items = items


RT_HALIGN_LEFT, RT_HALIGN_RIGHT, RT_HALIGN_CENTER = 0, 2, 4
RT_VALIGN_TOP, RT_VALIGN_CENTER, RT_VALIGN_BOTTOM = 0, 8, 16
RT_WRAP = 32
BT_ALPHATEST, BT_ALPHABLEND, BT_SCALE, BT_KEEP_ASPECT_RATIO = 1, 2, 4, 8


class eEnv:
    @staticmethod
    def resolve(path):
        return path.replace("${datadir}", "/usr/share").replace("${libdir}", "/usr/lib") \
                   .replace("${sysconfdir}", "/etc").replace("${bindir}", "/usr/bin")


class gRGB:
    """A colour as the host keeps it: 0xAARRGGBB, where alpha 0 is opaque."""

    def __init__(self, argb=0):
        self.argb = int(argb) & 0xFFFFFFFF

    def __eq__(self, other):
        return isinstance(other, gRGB) and other.argb == self.argb

    def __repr__(self):
        return "gRGB(0x%08x)" % self.argb


class gPixmap:
    """A decoded picture: its file, its format, its size in pixels as scaled for its widget and
    `source_size`, the (width, height) the file itself gives."""

    def __init__(self, path, kind, width, height, source_size):
        self.path, self.kind, self.source_size = path, kind, source_size
        self._size = eSize(width, height)

    def size(self):
        return self._size


class eWidget:
    """The GUI instance of a widget, made when its screen is laid out, sized from the skin."""

    def __init__(self, size=None):
        self._size = size or eSize()
        self.background = None
        self.pixmap = None

    def size(self):
        return self._size

    def resize(self, size):
        self._size = eSize(size.width(), size.height())

    def setBackgroundColor(self, color):
        if not isinstance(color, gRGB):
            raise TypeError("setBackgroundColor needs a gRGB")
        self.background = color

    def setPixmap(self, pixmap):
        self.pixmap = pixmap


def _picture_size(head):
    """(kind, width, height) from the first bytes of a PNG or JPEG file; None for anything else."""
    if head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR" and len(head) >= 24:
        return "png", int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")
    if head[:2] != b"\xff\xd8":
        return None
    i = 2
    while i + 4 <= len(head):
        if head[i] != 0xFF:
            return None
        marker = head[i + 1]
        if marker == 0xFF:                   # fill byte
            i += 1
            continue
        if marker in (0x01, 0xD8) or 0xD0 <= marker <= 0xD7:
            i += 2
            continue
        length = int.from_bytes(head[i + 2:i + 4], "big")
        if length < 2:
            return None
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            if i + 9 > len(head):
                return None
            return "jpeg", int.from_bytes(head[i + 7:i + 9], "big"), int.from_bytes(head[i + 5:i + 7], "big")
        if marker == 0xD9:
            return None
        i += 2 + length
    return None


class ePicLoad:
    """Picture decoder: `startDecode` reads the file's header now and, as the decoder thread
    does, reports on a later turn of the main loop (`DECODE_MS` later) through `PictureData`;
    `getData` then gives the picture (None when the file was no PNG or JPEG), scaled to fit the
    size of the last `setPara`, keeping its aspect."""
    DECODE_MS = 40

    def __init__(self):
        self.PictureData = []
        self.para = None
        self.decodes = []           # the paths handed to startDecode, in order
        self._data = None

    def setPara(self, para):
        para = tuple(para)
        if len(para) != 7:
            raise TypeError("setPara needs 7 values")
        self.para = para

    def startDecode(self, path):
        self.decodes.append(path)
        try:
            with open(path, "rb") as f:
                head = f.read(65536)
        except (OSError, TypeError, ValueError):
            return 1
        found = _picture_size(head)
        para = self.para
        mainloop.call_later(self.DECODE_MS, self._decoded, path, found, para)
        return 0

    def _decoded(self, path, found, para):
        self._data = None
        if found is not None:
            kind, w, h = found
            if para is not None and para[0] > 0 and para[1] > 0 and w > 0 and h > 0:
                factor = min(para[0] / w, para[1] / h)
                w, h = max(1, round(w * factor)), max(1, round(h * factor))
            self._data = gPixmap(path, kind, w, h, found[1:])
        info = "%s\n%d\n%d" % (path, found[1], found[2]) if found else ""
        _call_back(self.PictureData, info, what="picture decoded")

    def getData(self):
        return self._data


class eConsoleAppContainer:
    """One shell command line at a time, run by /bin/sh as a real child process. Its output
    arrives as bytes through `dataAvail` (standard output) and `stderrAvail`, then its exit code
    through `appClosed`, all from the main loop: a test turns the loop while the child runs."""

    def __init__(self):
        self.appClosed = []
        self.dataAvail = []
        self.stderrAvail = []
        self._proc = None
        self._pipes = []

    def running(self):
        return self._proc is not None

    def execute(self, cmd):
        """0 when the command started; non-zero while another one still runs or when the
        shell cannot be started."""
        if self._proc is not None:
            return -1
        try:
            proc = subprocess.Popen(["/bin/sh", "-c", cmd], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, start_new_session=True)
        except OSError:
            return -1
        self._proc = proc
        self._pipes = [(proc.stdout, self.dataAvail), (proc.stderr, self.stderrAvail)]
        for pipe, _ in self._pipes:
            os.set_blocking(pipe.fileno(), False)
        _live.add(self)
        mainloop.add_poller(self._poll)
        return 0

    def kill(self):
        if self._proc is not None:
            try:
                os.killpg(self._proc.pid, signal.SIGKILL)
            except OSError:
                pass

    def _poll(self):
        if self._proc is None:       # ended while its last callback failed
            return False
        for entry in list(self._pipes):
            pipe, listeners = entry
            while True:
                try:
                    data = os.read(pipe.fileno(), 65536)
                except BlockingIOError:
                    break
                if not data:
                    pipe.close()
                    self._pipes.remove(entry)
                    break
                _call_back(listeners, data, what="console output")
        if self._pipes or self._proc.poll() is None:
            return True
        code = self._proc.returncode
        self._proc = None
        _live.discard(self)
        _call_back(self.appClosed, code if code >= 0 else 128 - code,   # as the shell reports a killed command
                   what="console end")
        return False


_live = set()


def _reset():
    """Between tests: a new clock at 0 with no timers or queued work."""
    global mainloop
    for container in list(_live):    # a child left running by the last test
        container.kill()
        if container._proc is not None:
            container._proc.wait()
        for pipe, _ in container._pipes:
            pipe.close()
        container._proc, container._pipes = None, []
    _live.clear()
    _faults.clear()
    mainloop.__init__()
