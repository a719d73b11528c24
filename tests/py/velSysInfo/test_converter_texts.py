"""The texts of every type, on fixtures at the receiver's paths and the host stand-in."""
import os
import subprocess
import time

import pytest

from Components.Harddisk import Partition
from Components.Sources.Source import Source
from vsi_fixtures import put_file, put_new_file, widget


def meminfo(free, total):
    return "MemTotal: %d kB\nMemFree: %d kB\nMemAvailable: 1 kB\n" % (total, free)


@pytest.mark.parametrize("pair,short,long", [
    ((400000, 1000000), "RAM 976.56 Mb, 60% used", "RAM Memory 976 Mb - free: 390 Mb (40%)"),
    ((333333, 1000000), "RAM 976.56 Mb, 66% used", "RAM Memory 976 Mb - free: 325 Mb (33%)"),
    ((0, 1000000), "RAM 976.56 Mb, 100% used", "RAM Memory 976 Mb - free: 0 bytes (0%)"),
    ((1, 1), "RAM 1.00 Kb, 0% used", "RAM Memory 1 Kb - free: 1 Kb (100%)"),
    ((0, 0), "", ""),
])
def test_memory_texts(vsi, pair, short, long):
    put_file("/proc/meminfo", meminfo(*pair))
    assert vsi.velSysInfo("MemTotal").text == short
    assert vsi.velSysInfo("MemTotalLong").text == long


LARGEST = 2**63 // 1024 - 1   # the largest total in kB whose byte count fits in 64 bits


@pytest.mark.parametrize("pair,short,value", [
    ((0, LARGEST), "RAM 8589934592.00 Gb, 100% used", 10000.0),
    ((0, LARGEST + 1), "", 0.0),        # figures no kernel gives are no reading
    ((0, 2**63 - 1), "", 0.0),
    ((-5, 1000), "", 0.0),
    ((-2**63, 1000), "", 0.0),
    ((1001, 1000), "", 0.0),
])
def test_memory_figures_beyond_a_reading(vsi, monkeypatch, pair, short, value):
    put_file("/proc/meminfo", meminfo(*pair))
    for read in ("file", "replaced probe"):
        assert vsi.velSysInfo("MemTotal").text == short, read
        assert (vsi.velSysInfo("MemTotalLong").text == "") == (short == ""), read
        assert vsi.velSysInfo("MemTotal").value == value, read
        monkeypatch.setattr(vsi, "getMemoria", lambda: pair)
    monkeypatch.setattr(vsi, "getMemoria", lambda: (0, 2**64))   # beyond 64 bits from a probe
    assert (vsi.velSysInfo("MemTotal").text, vsi.velSysInfo("MemTotal").value) == ("", 0.0)


@pytest.mark.parametrize("keyword,flash,hdd,temp,text", [
    ("DiskAll", "F", "H", "T", "F\nH - T"),
    ("DiskAll", "F", "", "T", "F\n - T"),
    ("DiskAll", "F", "", "", "F\n"),
    ("DiskAll", "", "", "", "\n"),
    ("DiskAllSleep", "F", "H", "", "F\nH"),
    ("Flash", "F", "H", "T", "F"),
    ("HDD", "F", "H", "T", "H"),
])
def test_disk_texts(vsi, monkeypatch, keyword, flash, hdd, temp, text):
    calls = []

    def probe(ruta="/", txtini="", sidormido=False):
        calls.append((ruta, txtini, sidormido))
        return flash if ruta == "/" else hdd
    monkeypatch.setattr(vsi, "devDiskInfo", probe)
    monkeypatch.setattr(vsi, "getTemperatura", lambda: temp)
    assert vsi.velSysInfo(keyword).text == text
    sleep = keyword == "DiskAllSleep"
    want = {"Flash": [("/", "Flash", False)], "HDD": [("/hdd/", "HDD", False)]}.get(
        keyword, [("/", "Flash", False), ("/hdd/", "HDD", sleep)])
    assert calls == want


def test_disk_sleep_only_in_DiskAllSleep(vsi):
    from Components.Harddisk import Harddisk, harddiskmanager
    harddiskmanager.hdd = [("sda", Harddisk("/devices/pci0000:00/ata1", "/media/hdd", "/dev/sda", 600, True))]
    assert vsi.velSysInfo("DiskAllSleep").text.split("\n")[1] == "HDD: (Sleep)"
    assert vsi.velSysInfo("DiskAll").text.split("\n")[1] == vsi.devDiskInfo("/hdd/", "HDD")
    assert vsi.velSysInfo("HDD").text == vsi.devDiskInfo("/hdd/", "HDD")


def test_version_text(vsi):
    import boxbranding
    boxbranding.values.update(getMachineBrand="Acme", getMachineName="X1", getImageVersion="1.0",
                              getImageBuild="007")
    assert vsi.velSysInfo("Version").text == "Acme X1 - Veltro 1.0.007"
    assert vsi.velSysInfo("Anything").text == "Acme X1 - Veltro 1.0.007"


def test_version_asks_branding_in_order(vsi, monkeypatch):
    asked = []
    for name in ("getMachineBrand", "getMachineName", "getImageVersion", "getImageBuild"):
        monkeypatch.setattr(vsi, name, lambda name=name: asked.append(name) or name[3])
    assert vsi.velSysInfo("Version").text == "M M - Veltro I.I"
    assert asked == ["getMachineBrand", "getMachineName", "getImageVersion", "getImageBuild"]


# ---- System and Chipset ---------------------------------------------------------------------

def machine():
    return subprocess.run(["uname", "-m"], capture_output=True, text=True).stdout


def test_system_text_built_once_and_cached(vsi):
    from Components.About import about
    about.values.update(getKernelVersionString="6.1.0", getPythonVersionString="3.12.1",
                        getGStreamerVersionString="GStreamer 1.22.0 (GIT)",
                        getImageVersionString="2023-05-01 (build 7)")
    import boxbranding
    boxbranding.values["getDriverDate"] = "20230415"
    want = "Kernel: 6.1.0 • Python: 3.12.1\nGStreamer:  1.22.0 \nDrivers: 15-04-2023 • Enigma: 01-05-2023"
    assert vsi.velSysInfo("System").text == want
    assert sorted(f for f in os.listdir("/tmp") if "oeainfo" in f) == ["oeainfo"]
    with open("/tmp/oeainfo", encoding="utf-8") as f:
        assert f.read() == want
    about.values["getKernelVersionString"] = lambda: 1 / 0
    assert vsi.velSysInfo("System").text == want          # the host is not asked again


@pytest.mark.parametrize("name,bad", [
    ("getDriverDate", 20230415),
    ("getImageVersionString", lambda: 1 / 0),
    ("getGStreamerVersionString", None),
])
def test_system_text_failure_writes_no_cache(vsi, name, bad):
    import boxbranding
    from Components.About import about
    (boxbranding.values if name == "getDriverDate" else about.values)[name] = bad
    assert vsi.velSysInfo("System").text == ""
    assert not os.path.exists("/tmp/oeainfo")


@pytest.mark.parametrize("driver,image,dates", [
    ("2023", "2023", "Drivers: --2023 • Enigma: --2023"),
    ("", "", "Drivers: -- • Enigma: --"),
])
def test_system_dates_of_short_texts(vsi, driver, image, dates):
    import boxbranding
    from Components.About import about
    boxbranding.values["getDriverDate"], about.values["getImageVersionString"] = driver, image
    assert vsi.velSysInfo("System").text.split("\n")[2] == dates


@pytest.mark.parametrize("driver,image,dates", [
    ("2023€415", "2023-€5-01 (build 7)", "Drivers: 15-€4-2023 • Enigma: 01-€5-2023"),
    ("€€€€€", "ññññ-ñ", "Drivers: -€-€€€€ • Enigma: -ñ-ññññ"),
])
def test_system_dates_cut_by_characters(vsi, driver, image, dates):
    import boxbranding
    from Components.About import about
    boxbranding.values["getDriverDate"], about.values["getImageVersionString"] = driver, image
    text = vsi.velSysInfo("System").text
    assert text.split("\n")[2] == dates
    with open("/tmp/oeainfo", encoding="utf-8") as f:
        assert f.read() == text
    assert vsi.velSysInfo("System").text == text          # read back from the cache


@pytest.mark.parametrize("cores,speed,head", [
    ("4", ["1503", "1503 MHz"], "CPU: Brahma B15 (1503 MHz) x 4"),
    (4, ["1503", "1.5 GHz", "x"], "CPU: Brahma B15 (1.5 GHz) x 4"),
    ("1", ["1503", "1503 MHz"], "CPU: Brahma B15 (1503 MHz)"),
    ("0", ["1503", "1503 MHz"], "CPU: Brahma B15 (1503 MHz)"),
    ("", ["1503", "1503 MHz"], "CPU: Brahma B15 (1503 MHz)"),
])
def test_chipset_text(vsi, cores, speed, head):
    from Components.About import about
    about.values.update(getCpuCoresString=cores, getCPUSpeedString=speed)
    want = head + " • " + machine()
    assert vsi.velSysInfo("Chipset").text == want
    assert not os.path.exists("/tmp/typecpu")
    with open("/tmp/oeainfoc", encoding="utf-8") as f:
        assert f.read() == want


def test_chipset_cache(vsi):
    from Components.About import about
    with open("/tmp/oeainfoc", "w") as f:
        f.write("")
    assert vsi.velSysInfo("Chipset").text == ""          # even an empty cache is the text
    os.unlink("/tmp/oeainfoc")
    about.values["getCPUSpeedString"] = ["1503"]          # no element 1
    assert vsi.velSysInfo("Chipset").text == ""
    assert not os.path.exists("/tmp/oeainfoc")
    about.values["getCPUSpeedString"] = ["1503", "1503 MHz"]
    assert vsi.velSysInfo("Chipset").text.startswith("CPU: Brahma B15 (1503 MHz) x 4 • ")
    assert sorted(f for f in os.listdir("/tmp") if "oeainfo" in f or "typecpu" in f) == ["oeainfoc"]


# ---- receiver state -------------------------------------------------------------------------

@pytest.mark.parametrize("files,text", [
    ({"videomode": "1080p50\n", "aspect": "16:9\n"}, "Resolution : 1080p50\n\nAspect Ratio : 16:9\n"),
    ({"videomode": "720p"}, "Resolution : 720p\nAspect Ratio : "),
    ({}, "Resolution : \nAspect Ratio : "),
])
def test_video_text(vsi, files, text):
    for name, content in files.items():
        put_new_file("/proc/stb/video/" + name, content)
    assert vsi.velSysInfo("Video").text == text


def stamp(seconds):
    return time.strftime("%c", time.localtime(seconds))


@pytest.mark.parametrize("xml,text", [
    ("<timers></timers>", ""),
    ('<timers><timer begin="1700000000" end="1700003600" name="a"/></timers>',
     "Start: " + stamp(1700000000) + "\nEnd: " + stamp(1700003600)),
    ('<timers><timer begin="100" end="200"/><other><timer begin="1" end="2"/></other>'
     '<timer begin="300.5" end="400"/></timers>',
     "Start: %s\nEnd: %sStart: %s\nEnd: %s" % (stamp(100), stamp(200), stamp(300.5), stamp(400))),
    ('<timers><timer begin="100"/></timers>', ""),        # no end
    ('<timers><timer begin="soon" end="200"/></timers>', ""),
    ("<timers><timer", ""),                                # not well formed
    (None, ""),                                            # no timer file
])
def test_timers_text(vsi, xml, text):
    if xml is not None:
        os.makedirs("/etc/enigma2", exist_ok=True)
        with open("/etc/enigma2/timers.xml", "w") as f:
            f.write(xml)
    assert vsi.velSysInfo("Timers").text == text


@pytest.mark.parametrize("skin,text", [
    ("MySkin", "Skin : MySkin\n\n\n\nPicon folder: /media/hdd/picon/"),
    ("skins/Blue", "Skin : skinsBlue\n\n\n\nPicon folder: /media/hdd/picon/"),
])
def test_active_skin_text(vsi, monkeypatch, skin, text):
    import Tools.Directories
    from Components.config import config
    monkeypatch.setattr(Tools.Directories, "active_skin", skin)
    monkeypatch.setattr(config.misc.picon_path, "value", "/media/hdd/picon/")
    assert vsi.velSysInfo("ActSkin").text == text
    monkeypatch.setattr(vsi, "resolveFilename", lambda scope: "/usr/local/skin/")
    assert vsi.velSysInfo("ActSkin").text == ""


BLANKS = " " * 23


@pytest.mark.parametrize("source,text", [
    (Source(snr=65535, agc=655), "Power: 100 %" + BLANKS + "Quality: 0 %"),
    (Source(snr=32768, agc=65535), "Power: 50 %" + BLANKS + "Quality: 100 %"),
    (Source(snr=0.0, agc=6553.5), "Power: 0 %" + BLANKS + "Quality: 10 %"),
    (Source(snr=65535, agc=None), "Power: 0%" + BLANKS + "Quality: 0%"),
    (Source(snr=65535), "Power: 0%" + BLANKS + "Quality: 0%"),
    (Source(snr="60000", agc=1), "Power: 0%" + BLANKS + "Quality: 0%"),
])
def test_tuner_text(vsi, source, text):
    renderer, conv = widget("TunerInfo", source)
    assert renderer.texts == [text]
    assert vsi.velSysInfo("TunerInfo").text == "Power: 0%" + BLANKS + "Quality: 0%"   # no source


def test_epg_text(vsi, monkeypatch):
    from Components.config import config
    monkeypatch.setattr(config.misc.epgcachepath, "value", "/media/hdd/")
    monkeypatch.setattr(config.epg.maxdays, "value", 7)
    assert vsi.velSysInfo("EpgInfo").text == "Current location: /media/hdd/\n\nEPG Days: 7"
    monkeypatch.delattr(config.epg, "maxdays")
    assert vsi.velSysInfo("EpgInfo").text == ""


def test_device_list_text(vsi, monkeypatch):
    from Components.Harddisk import harddiskmanager
    for d in ("/tmp/usb", "/tmp/hdd"):
        os.makedirs(d)
    assert vsi.velSysInfo("DevList").text == ""
    harddiskmanager.partitions = [Partition("/", "Flash", "root"), Partition("/tmp/usb", "USB stick", "sdb1"),
                                  Partition("/tmp/hdd", "Hard disk", "sda1")]
    assert vsi.velSysInfo("DevList").text == ("1. Device USB stick in sdb1 mounted as /tmp/usb\n"
                                              "2. Device Hard disk in sda1 mounted as /tmp/hdd\n")
    monkeypatch.setattr(harddiskmanager, "getMountedPartitions", lambda: 1 / 0)
    assert vsi.velSysInfo("DevList").text == ""


def test_translated_labels(vsi, monkeypatch):
    """Labels with a placeholder are translated first and filled afterwards."""
    table = {"Picon folder: %s": "Picons en %s", "Power: ": "Potencia: ", "used": "usada",
             ". Device %s in %s mounted as %s": ". %s (%s) en %s"}
    monkeypatch.setattr(vsi, "_", lambda t: table.get(t, t))
    from Components.Harddisk import harddiskmanager
    os.makedirs("/tmp/usb")
    harddiskmanager.partitions = [Partition("/tmp/usb", "USB", "sdb1")]
    put_file("/proc/meminfo", meminfo(400000, 1000000))
    assert vsi.velSysInfo("DevList").text == "1. USB (sdb1) en /tmp/usb\n"
    assert vsi.velSysInfo("ActSkin").text.endswith("Picons en /usr/share/enigma2/picon/")
    assert vsi.velSysInfo("TunerInfo").text.startswith("Potencia: 0%")
    assert vsi.velSysInfo("MemTotal").text == "RAM 976.56 Mb, 60% used".replace("used", "usada")
