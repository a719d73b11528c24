"""Probe files that are there but cannot be read, and the caches the System and Chipset texts
rewrite in /tmp, where anyone may plant a link."""
import os
import stat

import pytest

from support import beside, plant_links, planted_names
from vsi_fixtures import put_new_file, replaceable

TEMP0 = "/proc/stb/sensors/temp0/value"
FP = "/proc/stb/fp/temp_sensor"
AVS = "/proc/stb/fp/temp_sensor_avs"


def test_memory_pair_is_zero(vsi, unreadable):
    replaceable("/proc/meminfo")
    unreadable("/proc/meminfo")
    assert vsi.getMemoria() == (0, 0)
    assert vsi.velSysInfo("MemTotal").text == ""


@pytest.mark.parametrize("files,bad,text", [
    ({TEMP0: "45\n", AVS: "52\n"}, TEMP0, "System: 47°C"),          # the unit ends: registry asked
    ({FP: "45\n", AVS: "52\n"}, FP, "System: 47°C"),
    ({TEMP0: "45\n", AVS: "52\n"}, AVS, "System: 45°C"),             # what the unit made is kept
])
def test_unreadable_sensor_file_ends_the_unit(vsi, unreadable, files, bad, text):
    from Components.Sensors import sensors
    for path, content in files.items():
        put_new_file(path, content)
    unreadable(bad)
    sensors.temperatures = [44, 50]
    assert vsi.getTemperatura() == text


@pytest.mark.parametrize("keyword,cache", [("System", "/tmp/oeainfo"), ("Chipset", "/tmp/oeainfoc")])
def test_cache_never_follows_a_planted_link(vsi, keyword, cache):
    victim = "/etc/victim"
    planted = planted_names(cache)
    plant_links(*planted)
    text = vsi.velSysInfo(keyword).text
    assert text
    with open(victim) as f:
        assert f.read() == "precious"
    st = os.lstat(cache)
    assert stat.S_ISREG(st.st_mode) and stat.S_IMODE(st.st_mode) == 0o644
    with open(cache, encoding="utf-8") as f:
        assert f.read() == text
    assert beside(cache) == sorted(os.path.basename(p) for p in planted + [cache])
