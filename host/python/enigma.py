"""Stand-in of the host's core module: timers on a virtual clock, and the core objects.

Nothing sleeps: tests move the clock with `mainloop.advance(ms)`; due timers fire in order.
"""
import heapq
import itertools


class MainLoop:
    def __init__(self):
        self.now_ms = 0
        self._timers = []          # heap of (due, seq, timer, generation)
        self._seq = itertools.count()
        self._calls = []           # work queued for the next turn of the loop
        self._pollers = []         # callables returning True while they wait for outside events

    def now(self):
        return self.now_ms

    def call_soon(self, fn, *args):
        self._calls.append((fn, args))

    def add_poller(self, fn):
        self._pollers.append(fn)

    def _arm(self, timer, delay_ms):
        heapq.heappush(self._timers, (self.now_ms + max(0, int(delay_ms)), next(self._seq), timer, timer._generation))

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
            due, _, timer, gen = heapq.heappop(self._timers)
            if gen != timer._generation or not timer._active:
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
        live = [t for t in self._timers if t[3] == t[2]._generation and t[2]._active]
        return min(live)[0] if live else None


mainloop = MainLoop()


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
        for fn in list(self.callback):
            fn()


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


class ePicLoad:
    """Picture decoder; the details screen's issue makes it decode for real."""

    def __init__(self):
        self.PictureData = []
        self.para = None

    def setPara(self, para):
        self.para = para


class eConsoleAppContainer:
    """One shell command line at a time; the installation's issue makes it run for real."""

    def __init__(self):
        self.appClosed = []
        self.dataAvail = []


def _reset():
    """Between tests: a new clock at 0 with no timers or queued work."""
    global mainloop
    mainloop.__init__()
