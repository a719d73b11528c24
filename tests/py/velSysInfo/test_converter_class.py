"""The converter class: keywords, polling through a skin element, the change filter, the value."""
import pytest

import enigma
from vsi_fixtures import put_file, widget

MEMINFO = "MemTotal:        1000000 kB\nMemFree:          600000 kB\nBuffers:  1 kB\n"

# keyword, constant, code, polling (None: left to the Poll base), interval
KEYWORDS = [
    ("DiskAll", "DISKS", -1, True, 10200),
    ("DiskAllSleep", "DISKSLEEP", -3, True, 10200),
    ("HDD", "HDD", -2, False, None),
    ("Flash", "FLASH", 0, None, None),
    ("MemTotal", "MEMTOTAL", 1, True, 1200),
    ("MemTotalLong", "MEMTOTALLONG", 2, True, 10000),
    ("CpuUsage", "CPUUSAGE", 4, True, 1500),
    ("Version", "VERSION", 3, False, None),
    ("Net", "NET", 5, True, 10000),
    ("System", "SYSTEM", 6, False, None),
    ("Chipset", "CHIPSET", 7, False, None),
    ("Video", "VIDEO", 8, False, None),
    ("Timers", "TIMER", 9, False, None),
    ("ActSkin", "CURSKIN", 10, False, None),
    ("TunerInfo", "FRONTEND", 11, False, None),
    ("EpgInfo", "EPG", 12, False, None),
    ("DevList", "DEVICES", 13, False, None),
    ("Temperature", "TEMPERATURE", 14, True, 10000),
    ("HDDSleep", "HDDSLEEP", 15, True, 10000),
    # anything else shows the version and leaves polling alone
    ("memtotal", "VERSION", 3, None, None),
    ("", "VERSION", 3, None, None),
    ("CpuUsage ", "VERSION", 3, None, None),
    ("\ud800", "VERSION", 3, None, None),            # a lone surrogate, which no UTF-8 can hold
    ("CpuUsage\udce9", "VERSION", 3, None, None),
]


@pytest.mark.parametrize("keyword,constant,code,polling,interval", KEYWORDS)
def test_keyword_selects_type_and_polling(vsi, keyword, constant, code, polling, interval):
    from Components.Converter.Converter import Converter
    from Components.Converter.Poll import Poll
    conv = vsi.velSysInfo(keyword)
    assert isinstance(conv, Poll) and isinstance(conv, Converter)
    assert getattr(vsi.velSysInfo, constant) == code and conv.type == code
    assert conv.converter_arguments == keyword
    assert conv.poll_enabled is (polling if polling is not None else False)
    assert conv.poll_interval == (interval if interval is not None else 1000)
    assert (conv.cpuUsageMonitorVEL is not None) == (keyword == "CpuUsage")
    assert (conv.percentlist, conv.pfmt, conv.sfmt, conv.range) == ([], "%3d%%", "$0", 10000)


@pytest.mark.parametrize("keyword,constant,code,polling,interval", KEYWORDS[:19])
def test_skin_element_polls_at_its_interval(vsi, keyword, constant, code, polling, interval):
    renderer, conv = widget(keyword)
    assert len(renderer.texts) == 1 and isinstance(renderer.texts[0], str)
    if not polling:
        enigma.mainloop.advance(30000)
        assert len(renderer.texts) == 1
        return
    enigma.mainloop.advance(interval - 1)
    assert len(renderer.texts) == 1
    enigma.mainloop.advance(1)
    assert len(renderer.texts) == 2
    enigma.mainloop.advance(2 * interval)
    assert len(renderer.texts) == 4 and all(isinstance(t, str) for t in renderer.texts)


def test_skin_element_shows_fresh_text_on_each_tick(vsi):
    put_file("/proc/meminfo", MEMINFO)
    renderer, conv = widget("MemTotal")
    put_file("/proc/meminfo", MEMINFO.replace("600000", "100000"))
    enigma.mainloop.advance(1200)
    assert renderer.texts == ["RAM 976.56 Mb, 40% used", "RAM 976.56 Mb, 90% used"]
    assert renderer.values == [4000.0, 9000.0]


@pytest.mark.parametrize("meminfo", [
    "Buffers: 1 kB\nCached: 2 kB\n",                    # no total at all
    "MemTotal: 0 kB\nMemFree: 0 kB\nBuffers: 1 kB\n",   # a total of 0
    "MemTotal: lots kB\nMemFree: 1 kB\nBuffers: 1 kB\n",  # unreadable figures
    "",
])
@pytest.mark.parametrize("keyword", ["MemTotal", "MemTotalLong"])
def test_memory_without_figures_polls_on_empty(vsi, meminfo, keyword):
    put_file("/proc/meminfo", meminfo)
    renderer, conv = widget(keyword)
    enigma.mainloop.advance(10000)
    assert set(renderer.texts) == {""} and len(renderer.texts) > 1
    if keyword == "MemTotal":
        assert set(renderer.values) == {0.0}


@pytest.mark.parametrize("meminfo,value", [
    (MEMINFO, 4000.0),
    ("MemTotal: 1000 kB\nMemFree: 541 kB\nX: 1\n", 4500.0),   # 45.9 % used, truncated first
    ("MemTotal: 1000 kB\nMemFree: 1000 kB\nX: 1\n", 0.0),
    ("MemTotal: 1000 kB\nX: 1\n", 10000.0),                   # no free figure: all used
])
def test_memory_value(vsi, meminfo, value):
    put_file("/proc/meminfo", meminfo)
    assert vsi.velSysInfo("MemTotal").value == value


@pytest.mark.parametrize("percentlist,value", [
    ([], 100.0), ([0, 0, 0], 100.0), ([37.5, 1, 80.0], 3750.0), ([100.0], 10000.0), ([0.25], 25.0),
])
def test_cpu_value_reads_last_list(vsi, percentlist, value):
    conv = vsi.velSysInfo("CpuUsage")
    conv.percentlist = percentlist
    assert conv.value == value
    assert conv.percentlist == percentlist


@pytest.mark.parametrize("keyword", ["DiskAll", "Flash", "MemTotalLong", "Version", "Net", "Bogus"])
def test_value_of_other_types_is_none(vsi, keyword):
    assert vsi.velSysInfo(keyword).value is None


@pytest.mark.parametrize("what,passed", [
    ((3, 4), False),      # specific change for another type
    ((3, 1), True),       # specific change for this type
    ((4,), True),         # poll
    ((0,), True),
    ((1, 4), True),       # second element only looked at for specific changes
])
def test_change_filter(vsi, what, passed):
    renderer, conv = widget("MemTotal")
    assert conv.CHANGED_SPECIFIC == 3
    before = len(renderer.texts)
    conv.changed(what)
    assert len(renderer.texts) - before == int(passed)


@pytest.mark.parametrize("code", [None, "1", "4", 2**70, -2**70, 99, -4])
def test_value_outside_the_table_is_none(vsi, code):
    conv = vsi.velSysInfo("CpuUsage")
    conv.type = code
    assert conv.value is None and conv.text == ""


def test_text_outside_the_table_is_empty(vsi):
    conv = vsi.velSysInfo("Version")
    for code in (99, -4, "3", None):
        conv.type = code
        assert conv.text == ""


def test_failing_source_gives_empty_text(vsi):
    import boxbranding
    conv = vsi.velSysInfo("Version")
    assert conv.text == "Veltro VX4K - Veltro 8.3.20261231"
    boxbranding.fail = True
    assert conv.text == ""


@pytest.mark.parametrize("suspended", [True, False, True])
def test_suspend_changes_nothing(vsi, suspended):
    renderer, conv = widget("MemTotal")
    conv.doSuspend(suspended)
    conv.gotPercentage([1, 2])
    assert conv.polls == 0 and len(renderer.texts) == 1 and conv.poll_enabled
    enigma.mainloop.advance(1200)
    assert conv.polls == 1 and len(renderer.texts) == 2


def test_cached_text_computed_once_per_change(vsi):
    from Components.Renderer.Renderer import Renderer
    renderer, conv = widget("CpuUsage")
    second = Renderer()
    second.connect(conv)
    samples = []
    monitor = conv.cpuUsageMonitorVEL
    real = monitor.pollx
    conv.cpuUsageMonitorVEL = type("M", (), {"pollx": lambda self: samples.append(1) or real()})()
    enigma.mainloop.advance(1500)
    assert len(samples) == 1 and renderer.texts[-1] == second.texts[-1]


def test_methods_take_their_arguments_by_name(vsi):
    """As methods written in Python: every parameter, the instance's too, can be named."""
    renderer, conv = widget("MemTotal")
    assert vsi.velSysInfo(type="HDD").type == -2
    conv.doSuspend(suspended=True)
    conv.gotPercentage(list=[1])
    conv.changed(what=(0,))
    assert len(renderer.texts) == 2
    mon = vsi.velCpuUsageMonitor()
    mon.connectCallback(func=print)
    mon.disconnectCallback(func=print)
    assert vsi.velCpuUsageMonitor.getCpusCount(self=mon) == mon.getCpusCount()
