"""The polled converter texts in plain Python, written the way a stock converter is, and the
fixture the benchmark reads them on. The benchmark checks that they give exactly the module's
texts before it times either."""
import gettext
import os
import sys
from os import path, statvfs, unlink

from Components.Converter.Converter import Converter
from Components.Converter.Poll import Poll
from Components.Element import cached
from Components.Harddisk import harddiskmanager
from Tools.Directories import fileExists

POLLED = ("CpuUsage", "MemTotal", "MemTotalLong", "DiskAll", "DiskAllSleep", "Temperature", "Net", "HDDSleep")


def _(txt):
    t = gettext.dgettext("ZolExtendedServiceInfo", txt)
    if t == txt:
        t = gettext.gettext(txt)
    return t


def getMemoria():
    try:
        with open("/proc/meminfo") as f:
            lines = f.readlines()
        totmem = freemem = 0
        for line in lines[:-1]:
            words = line.split()
            if "MemTotal:" in words:
                totmem = int(words[1])
            if "MemFree:" in words:
                freemem = int(words[1])
        if totmem > 0:
            return freemem, totmem
        return None
    except Exception:
        return 0, 0


def Humanizer(size, ndec=2):
    if size < 1024:
        return "%d bytes" % size
    if size < 1048576:
        return ("%d Kb" if ndec == 0 else "%.2f Kb") % (size / 1024.0)
    if size < 1073741824:
        return ("%d Mb" if ndec == 0 else "%.2f Mb") % (size / 1048576.0)
    return ("%d Gb" if ndec == 0 else "%.2f Gb") % (size / 1073741824.0)


def devDiskInfo(ruta="/", txtini="", sidormido=False):
    if txtini != "":
        txtini = txtini + ": "
    if sidormido and ruta == "/hdd/":
        try:
            cadret = ""
            if harddiskmanager.HDDCount():
                for hdd in harddiskmanager.HDDList():
                    if ("pci" in hdd[1].phys_path or "ahci" in hdd[1].phys_path) and hdd[1].isSleeping() \
                            and hdd[1].max_idle_time:
                        cadret = _("Sleep")
                        break
            if cadret != "":
                return txtini + "(" + cadret + ")"
        except Exception:
            return ""
    try:
        stat = statvfs(ruta)
    except OSError:
        return ""
    try:
        percent = "(" + str(100 * stat.f_bavail // stat.f_blocks) + "%)"
        total = stat.f_bsize * stat.f_blocks
        free = stat.f_bfree * stat.f_bsize
        if total == 0:
            return ""
        return txtini + Humanizer(total) + ", " + Humanizer(free) + " " + percent + " " + _("free")
    except Exception:
        return ""


def hddDormido():
    ret = ""
    cad = ""
    if harddiskmanager.HDDCount():
        for hdd in harddiskmanager.HDDList():
            cad = cad + "\n" + str(hdd[1].mount_path) + " - " + str(hdd[1].disk_path) + " - " + \
                str(hdd[1].max_idle_time)
            if hdd[1].mount_path == "/media/hdd" and hdd[1].isSleeping() and hdd[1].max_idle_time:
                ret = "HDD: " + _("Off")
                cad = cad + " :: " + ret
                break
    with open("/tmp/testhdd.log", "w") as f:
        f.write(cad)
    return ret


def CurrTemp():
    from Components.Sensors import sensors
    m1 = m2 = 0.1
    table = [0] * 10
    top = -1
    n = len(sensors.getSensorsList(sensors.TYPE_TEMPERATURE))
    for i in range(n):
        v = sensors.getSensorValue(i)
        table[i] = v
        if m1 < v:
            m1, top = v, i
    for i in range(n):
        if m2 < table[i] and i != top:
            m2 = table[i]
    if m2 == 0.1:
        m2 = m1
    return (m1 + m2) / 2.0


def getTempSensor():
    try:
        return "%d" % CurrTemp()
    except Exception:
        return ""


def getTemperatura():
    tempinfo = ""
    cret = ""
    try:
        if path.exists("/proc/stb/sensors/temp0/value"):
            with open("/proc/stb/sensors/temp0/value") as f:
                tempinfo = f.read()
        elif path.exists("/proc/stb/fp/temp_sensor"):
            with open("/proc/stb/fp/temp_sensor") as f:
                tempinfo = f.read()
        if tempinfo and int(tempinfo.replace("\n", "")) > 0:
            cret += _("System") + ": " + tempinfo.replace("\n", "").replace(" ", "") + "\xb0" + "C"
        tempinfo = ""
        if path.exists("/proc/stb/fp/temp_sensor_avs"):
            with open("/proc/stb/fp/temp_sensor_avs") as f:
                tempinfo = f.read()
        if tempinfo and int(tempinfo.replace("\n", "")) > 0:
            cret += _("Processor") + ": " + tempinfo.replace("\n", "").replace(" ", "") + "\xb0" + "C"
    except Exception:
        pass
    if cret == "":
        reading = getTempSensor()
        if reading != "0" and reading != "":
            cret = _("System") + ": " + reading + "\xb0" + "C"
    if cret == "" and fileExists("/sys/class/thermal/thermal_zone0/temp"):
        try:
            with open("/sys/class/thermal/thermal_zone0/temp") as f:
                tempinfo = f.read().rstrip()
            if tempinfo and int(tempinfo.replace("\n", "")) > 0:
                tempinfo = "%.1f" % (float(tempinfo) / 1000)
                cret = _("CPU") + ": " + tempinfo.replace("\n", "").replace(" ", "") + "\xb0" + "C"
        except Exception:
            pass
    return cret


def getInfoNet():
    ret = ""
    from Components.Network import iNetwork
    adapters = [a for a in iNetwork.getAdapterList()]
    if not adapters:
        return ""
    if len(iNetwork.getConfiguredAdapters()) < 2 and path.exists("/etc/default_gw"):
        unlink("/etc/default_gw")
    for iface in adapters:
        if iNetwork.getAdapterAttribute(iface, "up") is True:
            iNetwork.loadNameserverConfig()
            ret = "IP: " + str(iNetwork.getAdapterAttribute(iface, "ip"))
            if iNetwork.getAdapterAttribute(iface, "dhcp"):
                ret += " (DHCP)"
            break
    return ret.replace("[", "").replace("]", "").replace(",", ".").replace(". ", ".")


class CpuUsageMonitor(Poll, object):
    def __init__(self):
        Poll.__init__(self)
        self.__curr_info = self.getCpusInfo()
        self.poll_interval = 90000

    def getCpusInfo(self):
        res = []
        try:
            with open("/proc/stat") as f:
                for line in f:
                    if line.find("cpu") == 0:
                        words = line.split()
                        total = 0
                        for i in range(1, len(words)):
                            words[i] = int(words[i])
                            total += words[i]
                        res.append([words[0], total, total - words[4] - words[5]])
        except Exception:
            pass
        return res

    def pollx(self):
        prev = self.__curr_info
        self.__curr_info = self.getCpusInfo()
        out = []
        for i in range(len(self.__curr_info)):
            try:
                p = 100.0 * (self.__curr_info[i][2] - prev[i][2]) / (self.__curr_info[i][1] - prev[i][1])
            except ZeroDivisionError:
                p = 0
            if p == 0:
                p = 1
            out.append(p)
        return out


class velSysInfo(Poll, Converter, object):
    DISKS, DISKSLEEP, MEMTOTAL, MEMTOTALLONG, CPUUSAGE, NET, TEMPERATURE, HDDSLEEP = -1, -3, 1, 2, 4, 5, 14, 15
    KEYWORDS = {"DiskAll": -1, "DiskAllSleep": -3, "MemTotal": 1, "MemTotalLong": 2, "CpuUsage": 4, "Net": 5,
                "Temperature": 14, "HDDSleep": 15}

    def __init__(self, type):
        Converter.__init__(self, type)
        Poll.__init__(self)
        self.type = self.KEYWORDS[type]
        self.percentlist = []
        self.pfmt = "%3d%%"
        self.sfmt = "$0"
        self.cpuUsageMonitorVEL = CpuUsageMonitor() if type == "CpuUsage" else None

    @cached
    def getText(self):
        text = ""
        if self.type in (self.DISKS, self.DISKSLEEP):
            text = devDiskInfo("/", "Flash") + "\n" + devDiskInfo("/hdd/", "HDD", self.type == self.DISKSLEEP)
            latemp = getTemperatura()
            if latemp != "":
                text += " - " + latemp
        elif self.type in (self.MEMTOTAL, self.MEMTOTALLONG):
            freemem, totmem = getMemoria() or (0, 0)
            if totmem > 0:
                ocupada = totmem - freemem
                porcentaje = int(freemem * 100 / totmem)
                if self.type == self.MEMTOTAL:
                    porcentaje = int(ocupada * 100 / totmem)
                    text = "RAM " + Humanizer(totmem * 1024) + ", " + str(porcentaje) + "% " + _("used")
                else:
                    text = _("RAM Memory") + " " + Humanizer(totmem * 1024, 0) + " - " + _("free") + ": " + \
                        Humanizer(freemem * 1024, 0) + " (" + str(porcentaje) + "%)"
                    latemp = getTemperatura()
                    if latemp != "":
                        text += " :: " + latemp
        elif self.type == self.CPUUSAGE:
            self.percentlist = self.cpuUsageMonitorVEL.pollx()
            res = self.sfmt[:]
            if not self.percentlist:
                self.percentlist = [0] * 3
            for i in range(len(self.percentlist)):
                res = res.replace("$" + str(i), self.pfmt % self.percentlist[i])
            res = res.replace("$?", "%d" % (len(self.percentlist) - 1))
            text = "CPU: " + res
        elif self.type == self.NET:
            text = getInfoNet()
        elif self.type == self.TEMPERATURE:
            text = getTemperatura()
        elif self.type == self.HDDSLEEP:
            text = hddDormido()
        return text

    text = property(getText)


# ---- the fixture: a receiver's system files and host registries ------------------------------

STAT = ("cpu  %d 812 %d %d 4310 0 1570 0 0 0\n"
        "cpu0 %d 203 11210 2471230 1020 0 400 0 0 0\n"
        "cpu1 31010 210 11105 2469980 1150 0 390 0 0 0\n"
        "cpu2 30550 198 11420 2470720 1060 0 385 0 0 0\n"
        "cpu3 30875 201 11345 2469550 1080 0 395 0 0 0\n"
        "intr 98765432 " + " ".join(str(n * 37 % 9973) for n in range(160)) + "\n"
        "ctxt 123456789\nbtime 1700000000\nprocesses 54321\nprocs_running 1\nprocs_blocked 0\n"
        "softirq 1234567 0 234567 12 345678 23456 0 345 456789 0 123456\n")

MEMINFO = "".join("%-16s%8d kB\n" % kv for kv in [
    ("MemTotal:", 1014788), ("MemFree:", 412344), ("MemAvailable:", 620112), ("Buffers:", 21220),
    ("Cached:", 231008), ("SwapCached:", 0), ("Active:", 312480), ("Inactive:", 182924),
    ("Active(anon):", 244312), ("Inactive(anon):", 4124), ("Active(file):", 68168), ("Inactive(file):", 178800),
    ("Unevictable:", 0), ("Mlocked:", 0), ("HighTotal:", 262144), ("HighFree:", 1024), ("LowTotal:", 752644),
    ("LowFree:", 411320), ("SwapTotal:", 0), ("SwapFree:", 0), ("Dirty:", 12), ("Writeback:", 0),
    ("AnonPages:", 243180), ("Mapped:", 98124), ("Shmem:", 5256), ("KReclaimable:", 14220), ("Slab:", 38112),
    ("SReclaimable:", 14220), ("SUnreclaim:", 23892), ("KernelStack:", 2200), ("PageTables:", 3120),
    ("NFS_Unstable:", 0), ("Bounce:", 0), ("WritebackTmp:", 0), ("CommitLimit:", 507392),
    ("Committed_AS:", 912340), ("VmallocTotal:", 245760), ("VmallocUsed:", 9216), ("VmallocChunk:", 0),
    ("Percpu:", 384), ("CmaTotal:", 262144), ("CmaFree:", 1200)])


def stat_text(busy):
    return STAT % (123456 + busy, 45078 + busy, 9876543 + busy, 30021 + busy)


def set_up(checkout):
    """Puts the receiver's files in place (inside the sandbox) and fills the host registries."""
    tests = os.path.join(checkout, "tests", "py")
    sys.path[:0] = [os.path.join(tests, "velSysInfo"), tests]   # the fixtures and their helpers
    import vsi_fixtures
    from Components.Harddisk import Harddisk
    from Components.Network import iNetwork
    # The new folders first: they lay a scratch /proc whose entries lead to the real ones.
    vsi_fixtures.put_new_file("/proc/stb/sensors/temp0/value", "45\n")
    vsi_fixtures.put_new_file("/proc/stb/fp/temp_sensor_avs", "52\n")
    vsi_fixtures.put_file("/proc/stat", stat_text(0))
    vsi_fixtures.put_file("/proc/meminfo", MEMINFO)
    harddiskmanager.hdd = [("sda", Harddisk("/devices/platform/pci0000:00/ata1", "/media/hdd", "/dev/sda", 600, False))]
    iNetwork.adapters = {"eth0": {"up": True, "ip": [192, 168, 1, 20], "dhcp": True}}
    iNetwork.configured = ["eth0", "wlan0"]
    return vsi_fixtures


def check(module, fixtures):
    """The texts on which the module and this reference differ, as (keyword, module's, ours)."""
    ours = {k: velSysInfo(k) for k in POLLED}
    theirs = {k: module.velSysInfo(k) for k in POLLED}
    fixtures.put_file("/proc/stat", stat_text(250))   # the processors were busy since
    wrong = []
    for k in POLLED:
        got, want = theirs[k].text, ours[k].text
        if got != want or not want and k != "HDDSleep":
            wrong.append((k, got, want))
    for conv in list(ours.values()) + list(theirs.values()):
        conv.poll_enabled = False
    return wrong


def converters(module):
    """One converter of each polled type, from the module and from this reference."""
    out = {}
    for k in POLLED:
        out[k] = (module.velSysInfo(k), velSysInfo(k))
        for conv in out[k]:
            conv.poll_enabled = False
    return out
