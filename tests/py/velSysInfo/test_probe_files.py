"""Probe files that are there but cannot be read, and the caches the System and Chipset texts
rewrite in /tmp, where anyone may plant a link."""
import os
import stat

import pytest

from support import beside, make_unreadable, plant_links, planted_names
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


def machine():
    import subprocess
    return subprocess.run(["uname", "-m"], capture_output=True, text=True).stdout


@pytest.mark.parametrize("target", ["/etc/victim", "/etc/planted"])   # a file, or nothing yet
def test_machine_type_never_written_through_a_planted_name(vsi, target):
    plant_links("/tmp/typecpu")
    if target != "/etc/victim":
        os.unlink("/tmp/typecpu")
        os.symlink(target, "/tmp/typecpu")
    text = vsi.velSysInfo("Chipset").text
    assert text.endswith(" • " + machine()) and text.endswith("\n")
    with open("/etc/victim") as f:
        assert f.read() == "precious"
    assert not os.path.lexists("/etc/planted")


def secret(path):
    with open(path, "w") as f:
        f.write("secret")
    os.chmod(path, 0o600)


# What may stand at a cache's name: a link to a file that is not for the screen, a link to
# nothing, a FIFO (whose open would wait for a writer).
PLANTED = {
    "link": lambda cache: (secret("/etc/secret"), os.symlink("/etc/secret", cache)),
    "dangling": lambda cache: os.symlink("/etc/nothing", cache),
    "fifo": lambda cache: os.mkfifo(cache),
}


@pytest.mark.parametrize("planted", sorted(PLANTED))
@pytest.mark.parametrize("keyword,cache", [("System", "/tmp/oeainfo"), ("Chipset", "/tmp/oeainfoc")])
def test_cache_read_only_from_a_regular_file(vsi, keyword, cache, planted):
    PLANTED[planted](cache)
    text = vsi.velSysInfo(keyword).text
    assert text.startswith("Kernel: " if keyword == "System" else "CPU: ")    # built, as with no cache
    st = os.lstat(cache)
    assert stat.S_ISREG(st.st_mode)
    with open(cache, encoding="utf-8") as f:
        assert f.read() == text
    assert vsi.velSysInfo(keyword).text == text
    if planted == "link":
        with open("/etc/secret") as f:
            assert f.read() == "secret"


@pytest.mark.parametrize("keyword,cache,asked", [("System", "/tmp/oeainfo", "getKernelVersionString"),
                                                 ("Chipset", "/tmp/oeainfoc", "getCPUString")])
def test_cache_that_cannot_be_read_is_not_rebuilt(vsi, keyword, cache, asked):
    """A cache file that is there but fails to read (a media error) is no missing cache."""
    from Components.About import about
    calls = []
    about.values[asked] = lambda: calls.append(asked) or "x"
    with open(cache, "w") as f:
        f.write("kept")
    make_unreadable(cache, "eio")
    assert vsi.velSysInfo(keyword).text == ""
    assert calls == []
