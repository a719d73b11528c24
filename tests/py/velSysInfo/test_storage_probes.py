"""Memory and disk probes: /proc/meminfo fixtures, small tmpfs disks and the host's disk registry."""
import os
import subprocess

import pytest

from Components.Harddisk import Harddisk, Partition
from support import plant_links
from vsi_fixtures import put_file


@pytest.mark.parametrize("meminfo,pair", [
    ("MemTotal:  1000000 kB\nMemFree:  400000 kB\nMemAvailable: 1 kB\n", (400000, 1000000)),
    ("MemFree: 5 kB\nMemTotal: 9 kB\nMemFree: 7 kB\nX: 0\n", (7, 9)),        # later lines win
    ("MemTotal: 9 kB\nBuffers: 1 kB\n", (0, 9)),                              # no free figure
    ("Buffers: 1 kB\nMemTotal: 9 kB\n", None),                                # the last line is not read
    ("Buffers: 1 kB\nCached: 2 kB\n", None),
    ("MemTotal: 0 kB\nMemFree: 0 kB\nX: 0\n", None),
    ("MemTotal: -5 kB\nX: 0\n", None),
    ("MemTotal: 9 kB\nMemFree: many\nX: 0\n", (0, 0)),                       # not a number
    ("MemTotal:\nX: 0\n", (0, 0)),                                           # no figure at all
    ("", None),
])
def test_getMemoria(vsi, meminfo, pair):
    put_file("/proc/meminfo", meminfo)
    assert vsi.getMemoria() == pair


@pytest.fixture
def disk():
    """A tmpfs of 8 MiB at /tmp/disk with 2 MiB used; /tmp/nodisk is one without a size."""
    for path, size in (("/tmp/disk", "8m"), ("/tmp/nodisk", "0")):
        os.makedirs(path)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + size, "disk", path], check=True)
    with open("/tmp/disk/used", "wb") as f:
        f.write(b"\0" * (2 << 20))
    yield "/tmp/disk"
    for path in ("/tmp/disk", "/tmp/nodisk"):
        subprocess.run(["umount", path], check=True)


@pytest.mark.parametrize("args,text", [
    (("/tmp/disk", "Flash"), "Flash: 8.00 Mb, 6.00 Mb (75%) free"),
    (("/tmp/disk/used",), "8.00 Mb, 6.00 Mb (75%) free"),            # any path on the file system
    (("/tmp/disk", "HDD", True), "HDD: 8.00 Mb, 6.00 Mb (75%) free"),  # sleep test only for /hdd/
    (("/tmp/nothere", "HDD"), ""),
    (("/tmp/nodisk", "HDD"), ""),                                      # no blocks to count
])
def test_devDiskInfo_usage(vsi, disk, args, text):
    from Components.Harddisk import harddiskmanager
    harddiskmanager.hdd = [("sda", Harddisk("/devices/pci0000:00/ata1", sleeping=True, max_idle_time=600))]
    assert vsi.devDiskInfo(*args) == text


USAGE = object()   # the usage figures of /hdd/, whatever this machine has there


@pytest.mark.parametrize("disks,args,text", [
    ([("pci0000/ata1", True, 600)], ("/hdd/", "HDD", True), "HDD: (Sleep)"),
    ([("platform/ahci.0", True, 600)], ("/hdd/", "HDD", True), "HDD: (Sleep)"),
    ([("usb1/1-1", True, 600), ("pci0000/ata1", True, 300)], ("/hdd/", "", True), "(Sleep)"),
    ([("pci0000/ata1", True, 0)], ("/hdd/", "HDD", True), USAGE),   # no idle time
    ([("pci0000/ata1", False, 600)], ("/hdd/", "HDD", True), USAGE),
    ([("usb1/1-1", True, 600)], ("/hdd/", "HDD", True), USAGE),
    ([("pci0000/ata1", True, 600)], ("/hdd", "HDD", True), USAGE),  # not the exact path
    ([("pci0000/ata1", True, 600)], ("/hdd/", "HDD", False), USAGE),
    ([("pci0000/ata1", True, 600)], ("/hdd/", "HDD"), USAGE),
])
def test_devDiskInfo_sleep_tag(vsi, disks, args, text):
    from Components.Harddisk import harddiskmanager
    usage = vsi.devDiskInfo(args[0], args[1])
    harddiskmanager.hdd = [("d%d" % i, Harddisk(p, sleeping=s, max_idle_time=t)) for i, (p, s, t) in enumerate(disks)]
    assert vsi.devDiskInfo(*args) == (usage if text is USAGE else text)


def test_devDiskInfo_broken_registry_gives_empty(vsi, disk, monkeypatch):
    from Components.Harddisk import harddiskmanager
    monkeypatch.setattr(harddiskmanager, "HDDList", lambda: 1 / 0)
    harddiskmanager.hdd = [("sda", Harddisk())]
    assert vsi.devDiskInfo("/hdd/", "HDD", True) == ""
    assert vsi.devDiskInfo("/tmp/disk", "HDD", True) != ""


@pytest.mark.parametrize("disks,ret,log", [
    ([], "", ""),
    ([("/media/hdd", "/dev/sda", 600, True)], "HDD: Off", "\n/media/hdd - /dev/sda - 600 :: HDD: Off"),
    ([("/media/usb", "/dev/sdb", 0, True), ("/media/hdd", "/dev/sda", 300, True), ("/media/x", "/dev/sdc", 1, True)],
     "HDD: Off", "\n/media/usb - /dev/sdb - 0\n/media/hdd - /dev/sda - 300 :: HDD: Off"),
    ([("/media/hdd/", "/dev/sda", 600, True)], "", "\n/media/hdd/ - /dev/sda - 600"),
    ([("/media/hdd", "/dev/sda", 0, True), ("/media/hdd", "/dev/sdb", 60, False)], "",
     "\n/media/hdd - /dev/sda - 0\n/media/hdd - /dev/sdb - 60"),
])
def test_hddDormido(vsi, disks, ret, log):
    from Components.Harddisk import harddiskmanager
    harddiskmanager.hdd = [(m, Harddisk("pci", m, d, t, s)) for m, d, t, s in disks]
    with open("/tmp/testhdd.log", "w") as f:
        f.write("old listing, longer than the new one\n" * 3)
    assert vsi.hddDormido() == ret
    with open("/tmp/testhdd.log") as f:
        assert f.read() == log
    assert vsi.velSysInfo("HDDSleep").text == ret


def test_hddDormido_listing_that_cannot_be_written(vsi):
    os.makedirs("/tmp/testhdd.log")
    with pytest.raises(IsADirectoryError):
        vsi.hddDormido()
    assert vsi.velSysInfo("HDDSleep").text == ""


def test_hddDormido_listing_follows_no_planted_link(vsi):
    plant_links("/tmp/testhdd.log")
    with pytest.raises(OSError):
        vsi.hddDormido()
    with open("/etc/victim") as f:
        assert f.read() == "precious"


def test_hddDormido_errors_reach_the_caller(vsi, monkeypatch):
    from Components.Harddisk import harddiskmanager
    monkeypatch.setattr(harddiskmanager, "HDDCount", lambda: 1 / 0)
    with pytest.raises(ZeroDivisionError):
        vsi.hddDormido()
    assert vsi.velSysInfo("HDDSleep").text == ""


def test_choiceshdd(vsi):
    from Components.Harddisk import harddiskmanager
    os.makedirs("/tmp/usb")
    harddiskmanager.partitions = [
        Partition("/", "Internal flash", "/dev/root"),
        Partition("/tmp/usb", "USB stick", "sdb1"),
        Partition("/media/gone", "Pulled out", "sdc1"),
        Partition("/tmp/", "Network", None),
        Partition("/tmp/", "Bind", ""),
    ]
    assert vsi.choiceshdd() == [("/tmp/usb", "USB stick", "sdb1"), ("/tmp/", "Bind", "")]


@pytest.mark.parametrize("args,kwargs,text", [
    ((1536,), {}, "1.50 Kb"),
    ((1536, 0), {}, "1 Kb"),
    ((), {"size": 2199023255552, "ndec": 1}, "2048.00 Gb"),
    ((1536, 1.5), {}, "1.50 Kb"),        # any ndec that is not 0 gives two decimals
    ((1536, None), {}, "1.50 Kb"),
    ((1536, 0.0), {}, "1 Kb"),
    ((1536,), {"ndec": False}, "1 Kb"),
])
def test_Humanizer_arguments(vsi, args, kwargs, text):
    assert vsi.Humanizer(*args, **kwargs) == text


GB = 2**30


@pytest.mark.parametrize("size,two,whole", [
    (2**63 - 1, "8589934592.00 Gb", "8589934592 Gb"),     # the quotient as a real number
    (2**63, "8589934592.00 Gb", "8589934592 Gb"),
    (2**64, "17179869184.00 Gb", "17179869184 Gb"),
    (2**1040, "%.2f Gb" % 2.0**1010, "%d Gb" % 2**1010),
    # too large for a real number: still the Gb text, rounded or cut as a real number would be
    (2**1100, "%d.00 Gb" % 2**1070, "%d Gb" % 2**1070),
    (2**1100 - 1, "%d.00 Gb" % 2**1070, "%d Gb" % (2**1070 - 1)),
    (2**1100 + GB // 8, "%d.12 Gb" % 2**1070, "%d Gb" % 2**1070),       # a tie goes to the even
    (2**1100 + 3 * GB // 8, "%d.38 Gb" % 2**1070, "%d Gb" % 2**1070),
    (2**1100 + GB * 999 // 1000, "%d.00 Gb" % (2**1070 + 1), "%d Gb" % 2**1070),
    (-2**70, "-1180591620717411303424 bytes", "-1180591620717411303424 bytes"),
], ids=["2^63-1", "2^63", "2^64", "2^1040", "2^1100", "2^1100-1", "tie", "above-tie", "round-up", "-2^70"])
def test_Humanizer_beyond_64_bits(vsi, size, two, whole):
    assert vsi.Humanizer(size) == two
    assert vsi.Humanizer(size, 0) == whole


class Figures:
    def __init__(self, bsize, blocks, bfree, bavail):
        self.f_bsize, self.f_blocks, self.f_bfree, self.f_bavail = bsize, blocks, bfree, bavail


def fail(error):
    def statvfs(path):
        raise error
    return statvfs


@pytest.mark.parametrize("statvfs,text", [
    (lambda path: Figures(4096, 921600, 550000, 543000), "Flash: 3.52 Gb, 2.10 Gb (58%) free"),
    (lambda path: Figures(4096, 2**70, 2**69, 2**68), "Flash: %d.00 Gb, %d.00 Gb (25%%) free" % (2**52, 2**51)),
    (lambda path: Figures(4096, 0, 0, 0), ""),
    (lambda path: Figures(0, 10, 5, 5), ""),
    (lambda path: None, ""),
    (fail(FileNotFoundError(2, "gone")), ""),
    (fail(ZeroDivisionError()), ""),
])
def test_replaced_statvfs_is_asked(vsi, monkeypatch, statvfs, text):
    asked = []
    monkeypatch.setattr(vsi, "statvfs", lambda path: asked.append(path) or statvfs(path))
    assert vsi.devDiskInfo("/", "Flash") == text
    assert asked == ["/"]
    vsi.velSysInfo("DiskAll").text
    assert asked == ["/", "/", "/hdd/"]


def test_replaced_Humanizer_is_asked(vsi, monkeypatch, disk):
    asked = []
    monkeypatch.setattr(vsi, "Humanizer", lambda *args: asked.append(args) or "<%d>" % args[0])
    assert vsi.devDiskInfo("/tmp/disk", "HDD") == "HDD: <8388608>, <6291456> (75%) free"
    assert asked == [(8388608,), (6291456,)]
    put_file("/proc/meminfo", "MemTotal: 1000000 kB\nMemFree: 400000 kB\nX: 1\n")
    del asked[:]
    assert vsi.velSysInfo("MemTotal").text == "RAM <1024000000>, 60% used"
    assert vsi.velSysInfo("MemTotalLong").text == "RAM Memory <1024000000> - free: <409600000> (40%)"
    assert asked == [(1024000000,), (1024000000, 0), (409600000, 0)]


@pytest.mark.parametrize("name", ["statvfs", "Humanizer"])
def test_replacement_that_does_the_same_gives_the_same_texts(vsi, monkeypatch, disk, name):
    put_file("/proc/meminfo", "MemTotal: 1014788 kB\nMemFree: 412344 kB\nX: 1\n")
    keywords = ("DiskAll", "Flash", "HDD", "MemTotal", "MemTotalLong")
    fast = [vsi.devDiskInfo("/tmp/disk", "HDD"), vsi.devDiskInfo("/")] + [vsi.velSysInfo(k).text for k in keywords]
    own = getattr(vsi, name)
    monkeypatch.setattr(vsi, name, lambda *args: own(*args))
    slow = [vsi.devDiskInfo("/tmp/disk", "HDD"), vsi.devDiskInfo("/")] + [vsi.velSysInfo(k).text for k in keywords]
    assert slow == fast and fast[0] == "HDD: 8.00 Mb, 6.00 Mb (75%) free"


@pytest.mark.parametrize("pair", [(400000, 1000000, 0), (400000,), ()])
def test_replaced_getMemoria_that_gives_no_pair(vsi, monkeypatch, pair):
    monkeypatch.setattr(vsi, "getMemoria", lambda: pair)
    assert vsi.velSysInfo("MemTotal").text == "" and vsi.velSysInfo("MemTotalLong").text == ""
