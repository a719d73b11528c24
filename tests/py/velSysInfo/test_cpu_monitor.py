"""The processor-usage monitor on /proc/stat fixtures, and the CpuUsage text built from it."""
import pytest

import enigma
from vsi_fixtures import put_file, widget


def stat(*lines):
    return "".join(l + "\n" for l in lines) + "intr 12 3 4\nctxt 99\n"


# user nice system idle iowait ...: total and busy (total - idle - iowait) per line
BASE = stat("cpu  100 0 100 700 100", "cpu0 50 0 50 350 50", "cpu1 50 0 50 350 50")


@pytest.mark.parametrize("first,second,shares", [
    # total 1000 -> 1400, busy 200 -> 300: a quarter
    (BASE, stat("cpu  150 0 150 1000 100", "cpu0 50 0 50 350 50", "cpu1 100 0 100 650 50"), [25.0, 1, 25.0]),
    (stat("cpu 100 0 100 700 100"), stat("cpu 101 0 100 1099 100"), [0.25]),       # small share kept
    (stat("cpu 100 0 100 700 100"), stat("cpu 100 0 100 1100 100"), [1]),          # nothing busy
    (stat("cpu 100 0 100 700 100"), stat("cpu 100 0 100 700 100"), [1]),           # no time passed
    # a processor came online: its line is measured from zero
    (stat("cpu 100 0 100 700 100"), stat("cpu 200 0 200 1500 100", "cpu0 30 0 10 60 0"), [20.0, 40.0]),
    # a processor went offline: only the lines still there
    (BASE, stat("cpu 200 0 200 1400 200"), [20.0]),
    # counters that went backwards stay on the scale
    (stat("cpu 500 0 500 700 100"), stat("cpu 100 0 100 1700 100"), [1]),
    (stat("cpu 100 0 100 700 100"), stat("cpu 900 0 900 500 100"), [100.0]),
    # unreadable at first: everything counts from zero
    ("cpu 1 2 x 4 5\n", stat("cpu 30 0 10 50 10"), [40.0]),
    (BASE, "", []),
])
def test_pollx_shares(vsi, first, second, shares):
    put_file("/proc/stat", first)
    mon = vsi.velCpuUsageMonitor()
    put_file("/proc/stat", second)
    got = mon.pollx()
    assert got == shares
    assert [type(v) for v in got] == [int if v == 1 and type(v) is int else float for v in shares]
    assert all(0 < v <= 100 for v in got)


@pytest.mark.parametrize("text,records", [
    (stat("cpu 1 2 3 4 5 6 7 8 9 10", "cpu0 1 2 3 4 5", "cpu1 1 2 3 4 5", "cpu2 1 2 3 4 5", "cpu3 1 2 3 4 5"),
     [["cpu", 55, 46]] + [["cpu%d" % i, 15, 6] for i in range(4)]),
    (stat("cpu 1 2 3 4 5", "cpu0 1 2 x 4 5", "cpu1 1 2 3 4 5"), [["cpu", 15, 6]]),  # stops at a bad line
    (stat("cpu 1 2 3 4", "cpu0 1 2 3 4 5"), []),                                     # no I/O-wait column
    # counters no kernel writes end the reading: negative ones, or a total beyond 64 bits
    (stat("cpu 1 2 3 4 5", "cpu0 1 2 -3 4 5", "cpu1 1 2 3 4 5"), [["cpu", 15, 6]]),
    (stat("cpu 1 2 3 4 5", "cpu0 %d 1 0 0 0" % (2**63 - 1), "cpu1 1 2 3 4 5"), [["cpu", 15, 6]]),
    (stat("cpu %d 0 0 1 0" % (2**63 - 2)), [["cpu", 2**63 - 1, 2**63 - 2]]),
    (" cpu 1 2 3 4 5\nxcpu 1 2 3 4 5\ncpufreq 1 2 3 4 5\n", [["cpufreq", 15, 6]]),  # "cpu" at the start only
    ("", []),
])
def test_samples_and_count(vsi, text, records):
    put_file("/proc/stat", text)
    mon = vsi.velCpuUsageMonitor()
    assert mon.getCpusInfo() == records
    assert mon._velCpuUsageMonitor__curr_info == records
    assert mon.getCpusCount() == len(records) - 1


def test_monitor_takes_no_sample_of_its_own(vsi):
    import enigma
    put_file("/proc/stat", BASE)
    mon = vsi.velCpuUsageMonitor()
    assert (mon.poll_interval, mon.poll_enabled) == (90000, False)
    before = mon._velCpuUsageMonitor__curr_info
    put_file("/proc/stat", stat("cpu 1 1 1 1 1"))
    assert mon.poll() is None and mon.connectCallback(print) is None and mon.disconnectCallback(print) is None
    enigma.mainloop.advance(200000)
    assert mon._velCpuUsageMonitor__curr_info is before


@pytest.mark.parametrize("second,text,value", [
    (stat("cpu 227 0 100 1573 100"), "CPU:  12%", 1270.0),       # 12.7 %
    (stat("cpu 1100 0 100 700 100"), "CPU: 100%", 10000.0),
    (stat("cpu 150 0 100 1100 100"), "CPU:  11%", 1111.111111111111),
    (stat("cpu 100 0 100 1100 100"), "CPU:   1%", 100.0),        # idle shows the raised 1
    ("", "CPU:   0%", 100.0),                                     # no sample: [0, 0, 0]
])
def test_cpu_text_and_value(vsi, second, text, value):
    put_file("/proc/stat", stat("cpu 100 0 100 700 100"))
    conv = vsi.velSysInfo("CpuUsage")
    put_file("/proc/stat", second)
    assert conv.text == text
    assert conv.value == pytest.approx(value)
    assert conv.percentlist != []


@pytest.mark.parametrize("sfmt,shares,text", [
    ("$0 $1 $2 of $?", [12.7, 10.0, 15.3], "CPU:  12%  10%  15% of 2"),
    ("$7|$?", [1, 2, 3, 4, 5], "CPU: $7|4"),
    ("$10", [0] * 10 + [50.0], "CPU:   0%0"),    # "$1" is replaced first
])
def test_cpu_template(vsi, sfmt, shares, text):
    conv = vsi.velSysInfo("CpuUsage")
    conv.sfmt = sfmt
    conv.cpuUsageMonitorVEL = type("M", (), {"pollx": lambda self: list(shares)})()
    assert conv.text == text and conv.percentlist == shares


CURR = "_velCpuUsageMonitor__curr_info"


def replace_record(mon):
    getattr(mon, CURR)[0] = ["cpu", 1300, 200]


@pytest.mark.parametrize("change,share", [
    (lambda mon: None, 25.0),                                          # 1000/200 to 1400/300
    (lambda mon: setattr(mon, CURR, [["cpu", 1300, 200]]), 100.0),      # a new previous sample
    (replace_record, 100.0),                                           # one record replaced
    (lambda mon: getattr(mon, CURR)[0].__setitem__(2, 250), 12.5),     # one figure changed
    (lambda mon: getattr(mon, CURR)[0].__setitem__(1, 1100), 100 / 3),  # the total alone
    (lambda mon: setattr(mon, "getCpusInfo", lambda: [["cpu", 1100, 300]]), 100.0),
])
def test_previous_sample_is_the_attribute(vsi, change, share):
    put_file("/proc/stat", stat("cpu 100 0 100 700 100"))
    mon = vsi.velCpuUsageMonitor()
    assert getattr(mon, CURR) == [["cpu", 1000, 200]]
    put_file("/proc/stat", stat("cpu 150 0 150 1000 100"))
    change(mon)
    assert mon.pollx() == [share]
    assert getattr(mon, CURR) == [["cpu", 1100 if "getCpusInfo" in vars(mon) else 1400, 300]]
    assert mon.pollx() == [1]                      # the sample just taken is the previous one now


@pytest.mark.parametrize("pfmt,shares,text", [
    ("%5.1f%%", [12.75], "CPU:  12.8%"),
    ("%3d%%", [-1.5], "CPU:  -1%"),                 # truncated toward zero
    ("%3d%%", [True], "CPU:   1%"),
    ("%3d%%", [10**20], "CPU: %d%%" % 10**20),
    ("%3d%%", [1e300], "CPU: %3d%%" % 1e300),
    ("%3d%%", [float("nan")], ""),                  # a figure the format refuses leaves no text
    ("%3d%%", [5.0, "x"], ""),                      # also where the template shows no marker
])
def test_cpu_figure_format(vsi, pfmt, shares, text):
    conv = vsi.velSysInfo("CpuUsage")
    conv.pfmt = pfmt
    conv.cpuUsageMonitorVEL = type("M", (), {"pollx": lambda self: list(shares)})()
    assert conv.text == text


@pytest.mark.parametrize("hold", [lambda sample: sample, lambda sample: sample[1]])
def test_a_sample_held_outside_never_changes(vsi, hold):
    put_file("/proc/stat", BASE)
    mon = vsi.velCpuUsageMonitor()
    for total in (1500, 1600):       # a sample held while later polls go on
        put_file("/proc/stat", stat("cpu  150 0 150 %d 100" % (total - 400), "cpu0 50 0 50 350 50"))
        mon.pollx()
    held = hold(getattr(mon, CURR))
    before = repr(held)
    put_file("/proc/stat", stat("cpu  150 0 150 1300 100", "cpu0 60 0 60 380 50"))
    assert mon.pollx() == [1, 40.0]
    assert repr(held) == before
    assert getattr(mon, CURR) == [["cpu", 1700, 300], ["cpu0", 550, 120]]


def test_sample_follows_renamed_lines(vsi):
    put_file("/proc/stat", BASE)
    mon = vsi.velCpuUsageMonitor()
    for names in (("cpu0", "cpu1"), ("cpu0", "cpu2"), ("cpu3", "cpu2")):   # as many lines each time
        put_file("/proc/stat", stat("cpu  100 0 100 700 100", *("%s 50 0 50 350 50" % n for n in names)))
        mon.pollx()
        assert getattr(mon, CURR) == [["cpu", 1000, 200]] + [[n, 500, 100] for n in names]


@pytest.mark.parametrize("text,records", [
    (b"cpu\xe9 1 2 3 4 5\ncpu0 1 2 3 4 5\n", []),                       # windows-1252
    (b"cpu 1 2 3 4 5\ncpu0\xff 1 2 3 4 5\ncpu1 1 2 3 4 5\n", [["cpu", 15, 6]]),
    (b"cpu 1 2 3 4 5\ncpu\xed\xa0\x80 1 2 3 4 5\n", [["cpu", 15, 6]]),   # a surrogate's bytes
    (b"cpu 1 2 3 4 5\ncpu\xc0\xb0 1 2 3 4 5\n", [["cpu", 15, 6]]),       # an overlong form
    (b"cpu 1 2 3 4 5\ncpu\xc3\xa9 1 2 3 4 5\n", [["cpu", 15, 6], ["cpu\xe9", 15, 6]]),   # UTF-8 is read
])
def test_processor_name_that_is_not_utf8_ends_the_reading(vsi, text, records):
    put_file("/proc/stat", text)
    mon = vsi.velCpuUsageMonitor()
    assert getattr(mon, CURR) == records and mon.getCpusInfo() == records
    assert mon.pollx() == [1] * len(records)
    conv = vsi.velSysInfo("CpuUsage")
    assert conv.text == ("CPU:   1%" if records else "CPU:   0%")


def test_record_held_outside_while_a_bad_line_is_met(vsi):
    put_file("/proc/stat", BASE)
    mon = vsi.velCpuUsageMonitor()
    for total in (1500, 1600):
        put_file("/proc/stat", stat("cpu  150 0 150 %d 100" % (total - 400), "cpu0 50 0 50 350 50"))
        mon.pollx()
    held = getattr(mon, CURR)[1]
    put_file("/proc/stat", b"cpu  150 0 150 1300 100\ncpu0\xe9 60 0 60 380 50\n")
    assert mon.pollx() == [1]
    assert held == ["cpu0", 500, 100] and getattr(mon, CURR) == [["cpu", 1700, 300]]
    put_file("/proc/stat", stat("cpu  150 0 150 1400 100", "cpu0 60 0 60 380 50"))
    assert mon.pollx() == [1, 100 * 120 / 550]          # cpu0 has no previous record: from zero
    assert getattr(mon, CURR) == [["cpu", 1800, 300], ["cpu0", 550, 120]]


@pytest.mark.parametrize("previous", [
    None, [["cpu", 1000.0, 200]], [["cpu", 2**64, 200]], [["cpu", 1000]], [None], 5,
])
def test_previous_sample_that_cannot_be_read(vsi, previous):
    put_file("/proc/stat", stat("cpu 100 0 100 700 100"))
    mon = vsi.velCpuUsageMonitor()
    setattr(mon, CURR, previous)
    put_file("/proc/stat", stat("cpu 150 0 150 1000 100"))
    try:
        mon.pollx()
    except Exception:
        pass                    # this poll has nothing to measure against; the next one has
    assert getattr(mon, CURR) == [["cpu", 1400, 300]]
    put_file("/proc/stat", stat("cpu 250 0 150 1300 100"))
    assert mon.pollx() == [25.0]


def test_cpu_text_again_after_a_previous_sample_that_cannot_be_read(vsi):
    put_file("/proc/stat", stat("cpu 100 0 100 700 100"))
    renderer, conv = widget("CpuUsage")
    setattr(conv.cpuUsageMonitorVEL, CURR, None)
    put_file("/proc/stat", stat("cpu 150 0 150 1000 100"))
    enigma.mainloop.advance(1500)
    put_file("/proc/stat", stat("cpu 250 0 150 1300 100"))
    enigma.mainloop.advance(1500)
    assert renderer.texts[-1] == "CPU:  25%" and conv.value == 2500.0


@pytest.mark.parametrize("on_class", [False, True])
def test_replaced_getCpusInfo_is_asked(vsi, monkeypatch, on_class):
    samples = iter([[["cpu", 1000, 200]], [["cpu", 1400, 300]]])
    if on_class:
        monkeypatch.setattr(vsi.velCpuUsageMonitor, "getCpusInfo", lambda self: next(samples))
        mon = vsi.velCpuUsageMonitor()
    else:
        put_file("/proc/stat", stat("cpu 100 0 100 700 100"))
        mon = vsi.velCpuUsageMonitor()
        next(samples)
        mon.getCpusInfo = lambda: next(samples)
    assert getattr(mon, CURR) == [["cpu", 1000, 200]]
    assert mon.pollx() == [25.0]
    assert getattr(mon, CURR) == [["cpu", 1400, 300]]


def replace_pollx(vsi, monkeypatch, conv, where):
    """Puts a pollx giving [37.5] where `where` says; gives what the CpuUsage text then shows."""
    mon = conv.cpuUsageMonitorVEL
    if where == "instance":
        mon.pollx = lambda: [37.5]
    elif where == "class":
        monkeypatch.setattr(vsi.velCpuUsageMonitor, "pollx", lambda self: [37.5])
    elif where == "subclass":
        conv.cpuUsageMonitorVEL = type("Mon", (vsi.velCpuUsageMonitor,), {"pollx": lambda self: [37.5]})()
    elif where == "plain subclass":       # the own pollx, bound to a monitor of a subclass
        conv.cpuUsageMonitorVEL = type("Mon", (vsi.velCpuUsageMonitor,), {})()
        return "CPU:   1%"
    elif where == "another monitor":      # the own pollx, bound to another monitor: that one measures
        other = vsi.velCpuUsageMonitor()
        setattr(other, CURR, [["cpu", 600, 150]])
        mon.pollx = other.pollx
        return "CPU:  12%"
    return "CPU:  37%"


@pytest.mark.parametrize("where", ["instance", "class", "subclass", "plain subclass", "another monitor"])
def test_replaced_pollx_is_asked(vsi, monkeypatch, where):
    put_file("/proc/stat", stat("cpu 100 0 100 700 100"))
    conv = vsi.velSysInfo("CpuUsage")
    text = replace_pollx(vsi, monkeypatch, conv, where)
    assert conv.text == text
    assert getattr(conv.cpuUsageMonitorVEL, CURR) == [["cpu", 1000, 200]]
