"""The converter's fast paths against the named functions: random /proc/meminfo, /proc/stat,
temperature sources, disks, disk and network registries, read once with the module's own functions
and again with the functions and monitor methods that the texts call by name replaced by stand-ins
that only pass the call on. Every text and value of the polled types must be the same."""
import os
import random
import re

import pytest

from support import fast_path_seed, first_difference, mount, pass_through_named
from vsi_fixtures import put_new_file

# Module functions that the texts may run themselves while they are the module's own.
MODULE_FUNCTIONS = ("getMemoria", "devDiskInfo", "getTemperatura", "getTempSensor", "CurrTemp", "getInfoNet",
                    "hddDormido", "Humanizer", "statvfs", "_")
# The monitor's methods, replaced on its class (before it is made) or on the monitor itself.
MONITOR_METHODS = ("pollx", "getCpusInfo")
HELPERS = (MODULE_FUNCTIONS + tuple("class." + m for m in MONITOR_METHODS)
           + tuple("monitor." + m for m in MONITOR_METHODS))

POLLED = ("DiskAll", "DiskAllSleep", "HDD", "Flash", "MemTotal", "MemTotalLong", "Net", "Temperature", "HDDSleep")
CURR = "_velCpuUsageMonitor__curr_info"
LISTING = "/tmp/testhdd.log"       # what HDDSleep writes of the disk registry
CASES = 120

TEMP0 = "/proc/stb/sensors/temp0/value"
FP = "/proc/stb/fp/temp_sensor"
AVS = "/proc/stb/fp/temp_sensor_avs"
ZONE = "/sys/class/thermal/thermal_zone0/temp"

# tmpfs disks of these numbers of 4096-byte blocks, with as many of them written; from the
# seventh on, their sizes in bytes are past 64 bits.
DISKS = [(1, 0), (7, 3), (1000, 999), (262144, 1000), (2 ** 32, 513), (2 ** 40 + 5, 77), (2 ** 51 + 3, 1),
         (2 ** 55, 300), (2 ** 58 + 11, 900), (2 ** 62, 12)]


class LiveFile:
    """A file shown at `target` (an existing file) whose content each write replaces."""

    def __init__(self, target, name):
        self.path = "/tmp/.fast-paths-" + name
        self.write(b"")
        mount(target, "--bind", self.path)

    def write(self, content):
        with open(self.path, "r+b" if os.path.exists(self.path) else "wb") as f:
            f.truncate(0)
            f.write(content.encode() if isinstance(content, str) else content)


@pytest.fixture
def system(vsi):
    """The temperature files' folders, /proc/meminfo and /proc/stat that each case rewrites (shown
    over the folders' overlay, which would hide them), and the tmpfs disks; the reset after the
    test drops every mount."""
    for path in (TEMP0, FP, AVS, ZONE):
        put_new_file(path, "")
        os.remove(path)
    live = {"meminfo": LiveFile("/proc/meminfo", "meminfo"), "stat": LiveFile("/proc/stat", "stat")}
    disks = []
    for i, (blocks, used) in enumerate(DISKS):
        path = "/tmp/fast-paths-disk%d" % i
        os.makedirs(path)
        mount(path, "-t", "tmpfs", "-o", "nr_blocks=%d" % blocks, "disk")
        with open(path + "/used", "wb") as f:
            f.write(b"\0" * (4096 * used))
        disks.append(path)
    return live, disks


# ---- random system figures ----

ODD_WORDS = ["", "many", "-5", "+5", "5.0", "0x10", "1e3", "9" * 25, str(2 ** 63 - 1), str(2 ** 63), "\u0665"]


class System:
    """One random state of the receiver: the files and registries the polled types read."""

    def __init__(self, rng, disks):
        self.rng = rng
        self.language = rng.choice(["en", "es"])
        self.meminfo = self.random_meminfo()
        self.temperature = {p: self.temperature_text() for p in (TEMP0, FP, AVS, ZONE) if rng.random() < 0.4}
        self.sensors = [rng.choice([0, 0.1, 0.05, 44, 45.8, 70, -3, 1e300])
                        for _ in range(rng.choice([0, 0, 1, 2, 3, 11]))]
        names = ["eth0", "wlan0", "eth1"][:rng.randint(0, 3)]
        self.adapters = {n: {"up": rng.choice([True, False, 1, None]),
                             "ip": rng.choice([[192, 168, 1, rng.randint(0, 255)], "10.0.0.1", [0, 0, 0, 0], None]),
                             "dhcp": rng.choice([True, False, None])} for n in names}
        self.configured = [n for n in names if rng.random() < 0.6]
        self.default_gw = rng.random() < 0.5
        self.hdd = [(rng.choice(["pci0000:00/ata1", "platform/ahci.0", "usb1/1-1", ""]),
                     rng.choice(["/media/hdd", "/media/usb", "/media/hdd/"]), rng.choice(["/dev/sda", "/dev/sdb1"]),
                     rng.choice([0, 600, 300]), rng.random() < 0.5) for _ in range(rng.choice([0, 0, 1, 2, 3]))]
        paths = disks + ["/proc", "/dev", "/sys", "/tmp", "/nothere", "/hdd/", disks[0] + "/used"]
        self.disk_calls = [(rng.choice(paths), rng.choice(["", "Flash", "HDD", "Ñ"]), rng.choice([False, True]))
                           for _ in range(4)] + [(rng.choice(disks), "HDD", False)]

    def random_meminfo(self):
        rng = self.rng
        lines = []
        for _ in range(rng.randint(0, 6)):
            key = rng.choice(["MemTotal:", "MemFree:", "MemAvailable:", "Buffers:", "MemTotal", "memtotal:"])
            figure = str(rng.choice([rng.randint(0, 2 ** 24), rng.randint(0, 2 ** 40), rng.randint(0, 1000), 0,
                                     2 ** 63 // 1024 - 1, 2 ** 63 // 1024])) if rng.random() < 0.8 \
                else rng.choice(ODD_WORDS)
            sep = rng.choice([" ", "  ", "\t", "        "])
            lines.append(key + sep + figure + rng.choice([" kB", " kB", "", " kB extra"]))
        if rng.random() < 0.6:       # a usual file: total and free first
            total = rng.randint(1, 2 ** 30)
            lines[:0] = ["MemTotal:  %d kB" % total, "MemFree:  %d kB" % rng.randint(0, total)]
        return "".join(l + "\n" for l in lines) + rng.choice(["", "Last: 1 kB\n", "Last: 1 kB"])

    def temperature_text(self):
        return self.rng.choice(["45\n", " 48 \n", "0\n", "-3\n", "045\n", "45C\n", "hot\n", "", "\n", "47512\n",
                                "45000", "99999999999999999999\n", "\u0664\u0665\n"])

    def apply(self):
        from Components.Harddisk import Harddisk, harddiskmanager
        from Components.Network import iNetwork
        from Components.Sensors import sensors
        for path in (TEMP0, FP, AVS, ZONE):
            if path in self.temperature:
                with open(path, "w") as f:
                    f.write(self.temperature[path])
            elif os.path.exists(path):
                os.remove(path)
        sensors.temperatures = list(self.sensors)
        iNetwork.adapters = {n: dict(a) for n, a in self.adapters.items()}
        iNetwork.configured = list(self.configured)
        if self.default_gw:
            with open("/etc/default_gw", "w") as f:
                f.write("192.168.1.1\n")
        elif os.path.exists("/etc/default_gw"):
            os.remove("/etc/default_gw")
        harddiskmanager.hdd = [("d%d" % i, Harddisk(*disk)) for i, disk in enumerate(self.hdd)]

    def __repr__(self):
        names = ("language", "meminfo", "temperature", "sensors", "adapters", "configured", "default_gw", "hdd",
                 "disk_calls")
        return "System(%s)" % ", ".join("%s=%r" % (n, getattr(self, n)) for n in names)


def random_stat(rng, previous):
    """A /proc/stat following `previous` (a list of per-line counters): counters that mostly grow."""
    count = len(previous) if previous and rng.random() < 0.8 else rng.randint(0, 5)
    lines, counters = [], []
    for i in range(count):
        before = previous[i] if i < len(previous) else [0] * 10
        row = [max(0, c + rng.choice([0, 0, rng.randint(0, 500), rng.randint(0, 10 ** 6), -rng.randint(0, 50)]))
               for c in before]
        if rng.random() < 0.05:
            row[0] = rng.choice([2 ** 63 - 1, 2 ** 62])
        counters.append(row)
        name = "cpu" if i == 0 else "cpu%d" % (i - 1)
        lines.append((name + " " * rng.choice([1, 2]) + " ".join(str(c) for c in row[:rng.choice([10, 10, 8, 5])]))
                     .encode())
    if lines and rng.random() < 0.15:     # a line that ends the reading
        lines.insert(rng.randint(0, len(lines)), rng.choice([b"cpu9 1 2 x 4 5", b"cpu9 1 2 3 4", b"cpu\xe9 1 2 3 4 5",
                                                              b"cpu9 1 -2 3 4 5", b"cpu9 %d 1 0 0 0" % 2 ** 64]))
    lines += [b"intr 12 3 4", b"ctxt 99"]
    return b"".join(l + b"\n" for l in lines), counters


# What outside code may do to the monitor's last sample between two polls.
def keep(mon):
    pass


def copy_sample(mon):
    setattr(mon, CURR, [list(r) for r in getattr(mon, CURR)])


def change_a_figure(mon):
    sample = getattr(mon, CURR)
    if sample:
        sample[0][1] += 7


def replace_a_record(mon):
    sample = getattr(mon, CURR)
    if sample:
        sample[-1] = [sample[-1][0], sample[-1][1] + 100, sample[-1][2]]


def shorten(mon):
    setattr(mon, CURR, getattr(mon, CURR)[:1])


OUTSIDE = [keep, keep, keep, copy_sample, change_a_figure, replace_a_record, shorten]


def replace_helpers(mp, vsi, helpers):
    """Puts the pass-through stand-ins of `helpers` in place, but those of a monitor instance."""
    pass_through_named(mp.setattr, vsi, MODULE_FUNCTIONS, helpers)
    pass_through_named(mp.setattr, vsi.velCpuUsageMonitor, MONITOR_METHODS, helpers, "class.")


def replace_monitor_methods(mon, helpers):
    pass_through_named(setattr, mon, MONITOR_METHODS, helpers, "monitor.")


def outcome(f):
    try:
        return repr(f())
    except Exception as e:           # the same failure on both paths is no difference
        return "raised %s: %s" % (type(e).__name__, e)


def steady(text):
    """A text with the free size and share of its flash line masked: that line reads "/", where
    other processes write between two readings. The test's own disks show those figures in full."""
    first, sep, rest = text.partition("\n")
    if first.startswith("Flash: "):
        first = re.sub(r", [^,]* \(\d+%\) ", ", <free> (<share>) ", first)
    return first + sep + rest


def read_listing():
    with open(LISTING) as f:
        return f.read()


def read_system(vsi, monkeypatch, live, system, helpers):
    """Every polled text (and the memory value) and the disk lines, with `helpers` replaced."""
    live["meminfo"].write(system.meminfo)
    system.apply()
    if os.path.exists(LISTING):
        os.remove(LISTING)
    with monkeypatch.context() as mp:
        mp.setenv("LANGUAGE", system.language)
        replace_helpers(mp, vsi, helpers)
        seen = []
        for keyword in POLLED:
            conv = vsi.velSysInfo(keyword)
            seen.append((keyword, outcome(lambda: steady(conv.text)), outcome(lambda: conv.value)))
        seen.append(("disk lines", [outcome(lambda: vsi.devDiskInfo(*call)) for call in system.disk_calls]))
        seen.append(("default_gw", os.path.exists("/etc/default_gw")))
        seen.append(("disk listing", outcome(read_listing)))
    return seen


def helper_sets(rng):
    """The stand-ins of one case: all of them, and a random choice of some."""
    some = {h for h in HELPERS if rng.random() < 0.3} or {rng.choice(HELPERS)}
    return [set(HELPERS), some]


def assert_same(seed, case, helpers, inputs, fast, replaced):
    found = first_difference(fast, replaced)
    if found:
        where, a, b = found
        pytest.fail("seed %d, case %d, with %s replaced: differs at %s\n  own:      %r\n  replaced: %r\n"
                    "inputs: %r" % (seed, case, sorted(helpers), where, a, b, inputs), pytrace=False)


def test_polled_texts_match_with_helpers_replaced(vsi, monkeypatch, system):
    live, disks = system
    seed = fast_path_seed()
    rng = random.Random(seed)
    for case in range(CASES):
        state = System(rng, disks)
        fast = read_system(vsi, monkeypatch, live, state, set())
        for helpers in helper_sets(rng):
            assert_same(seed, case, helpers, state, fast, read_system(vsi, monkeypatch, live, state, helpers))


def read_cpu(vsi, monkeypatch, live, stats, outside, helpers):
    """The CpuUsage text, value and list, and the monitor's sample, poll after poll."""
    with monkeypatch.context() as mp:
        replace_helpers(mp, vsi, helpers)
        live["stat"].write(stats[0])
        conv = vsi.velSysInfo("CpuUsage")
        mon = conv.cpuUsageMonitorVEL
        replace_monitor_methods(mon, helpers)
        seen = [outcome(lambda: getattr(mon, CURR))]
        for text, act in zip(stats[1:], outside):
            act(mon)
            live["stat"].write(text)
            seen.append([outcome(lambda: conv.text), outcome(lambda: conv.value), outcome(lambda: conv.percentlist),
                         outcome(lambda: getattr(mon, CURR)), outcome(mon.getCpusCount)])
    return seen


def test_cpu_usage_matches_with_helpers_replaced(vsi, monkeypatch, system):
    live, _ = system
    seed = fast_path_seed()
    rng = random.Random(seed)
    for case in range(CASES):
        stats, counters = [], []
        for _ in range(rng.randint(2, 6)):
            text, counters = random_stat(rng, counters)
            stats.append(text)
        outside = [rng.choice(OUTSIDE) for _ in stats[1:]]
        fast = read_cpu(vsi, monkeypatch, live, stats, outside, set())
        for helpers in helper_sets(rng):
            assert_same(seed, case, helpers, (stats, [f.__name__ for f in outside]), fast,
                        read_cpu(vsi, monkeypatch, live, stats, outside, helpers))
