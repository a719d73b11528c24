"""Temperature sources in their order of preference, and the network adapters."""
import sys

import pytest

from vsi_fixtures import put_new_file, widget

TEMP0 = "/proc/stb/sensors/temp0/value"
FP = "/proc/stb/fp/temp_sensor"
AVS = "/proc/stb/fp/temp_sensor_avs"
ZONE = "/sys/class/thermal/thermal_zone0/temp"


@pytest.mark.parametrize("files,registry,text", [
    ({TEMP0: "45\n"}, [], "System: 45°C"),
    ({TEMP0: "45\n", AVS: "52\n"}, [], "System: 45°CProcessor: 52°C"),
    ({FP: " 48 \n"}, [], "System: 48°C"),                     # blanks dropped from the shown figure
    ({TEMP0: "45\n", FP: "99\n"}, [], "System: 45°C"),        # the second choice only without the first
    ({TEMP0: "045\n"}, [], "System: 045°C"),                  # the file's own figure, not the number
    ({AVS: "52\n"}, [44, 50], "Processor: 52°C"),             # registry not asked
    ({TEMP0: "0\n"}, [44, 50], "System: 47°C"),               # no part from 0: registry next
    ({TEMP0: "-3\n"}, [], ""),
    ({TEMP0: "45C\n", AVS: "52\n"}, [60], "System: 60°C"),    # bad figure ends the files' unit
    ({TEMP0: "45\n", AVS: "hot\n"}, [60], "System: 45°C"),    # a bad processor file keeps the system part
    ({}, [44.6, 45.8], "System: 45°C"),
    ({}, [70, 70, 40], "System: 70°C"),
    ({}, [0.1, 0.05], ""),
    ({ZONE: "47512\n"}, [], "CPU: 47.5°C"),
    ({ZONE: "45000"}, [], "CPU: 45.0°C"),
    ({ZONE: "0\n"}, [], ""),
    ({ZONE: "warm\n"}, [], ""),
    ({ZONE: "47512\n"}, [1] * 11, "CPU: 47.5°C"),             # eleven sensors do not fit: zone next
    ({ZONE: "47512\n"}, [50], "System: 50°C"),
    ({}, [], ""),
])
def test_temperature_sources(vsi, files, registry, text):
    from Components.Sensors import sensors
    for path, content in files.items():
        put_new_file(path, content)
    sensors.temperatures = registry
    assert vsi.getTemperatura() == text
    assert vsi.velSysInfo("Temperature").text == text


@pytest.mark.parametrize("fails,files,registry,text", [
    # the first unit keeps what it had made, and the later sources are still asked
    ("Processor", {TEMP0: "45\n", AVS: "52\n", ZONE: "47512\n"}, [60], "System: 45°C"),
    ("Processor", {AVS: "52\n"}, [60], "System: 60°C"),
    ("System", {TEMP0: "45\n", AVS: "52\n", ZONE: "47512\n"}, [60], "CPU: 47.5°C"),
    ("CPU", {ZONE: "47512\n"}, [], ""),
])
def test_temperature_label_lookup_fails(vsi, monkeypatch, fails, files, registry, text):
    from Components.Sensors import sensors
    for path, content in files.items():
        put_new_file(path, content)
    sensors.temperatures = registry

    def translate(word):
        if word == fails:
            raise LookupError(word)
        return word
    monkeypatch.setattr(vsi, "_", translate)
    assert vsi.getTemperatura() == text
    assert vsi.velSysInfo("Temperature").text == text


@pytest.mark.parametrize("registry,mean,reading", [
    ([44, 50], 47.0, "47"), ([44.6, 45.8], 45.2, "45"), ([60], 60.0, "60"), ([70, 70, 40], 70.0, "70"),
    ([], 0.1, "0"), ([0, 0], 0.1, "0"), ([0.1, 30], 30.0, "30"), ([47.9], 47.9, "47"),
])
def test_sensor_registry_mean(vsi, registry, mean, reading):
    from Components.Sensors import sensors
    sensors.temperatures = registry
    assert vsi.CurrTemp() == pytest.approx(mean)
    assert vsi.getTempSensor() == reading


@pytest.mark.parametrize("registry", [[1] * 11, ["hot", 4]])
def test_sensor_registry_failures(vsi, registry):
    from Components.Sensors import sensors
    sensors.temperatures = registry
    with pytest.raises((IndexError, TypeError)):
        vsi.CurrTemp()
    assert vsi.getTempSensor() == ""


def test_host_without_sensor_module(vsi, monkeypatch):
    monkeypatch.setitem(sys.modules, "Components.Sensors", None)
    assert vsi.getTempSensor() == ""
    put_new_file(ZONE, "51234\n")
    assert vsi.getTemperatura() == "CPU: 51.2°C"


def test_temperature_suffixes(vsi, monkeypatch):
    monkeypatch.setattr(vsi, "devDiskInfo", lambda ruta="/", txtini="", sidormido=False:
                        "%s|%s|%s" % (ruta, txtini, sidormido))
    put_new_file(TEMP0, "45\n")
    assert vsi.velSysInfo("DiskAll").text == "/|Flash|False\n/hdd/|HDD|False - System: 45°C"
    assert vsi.velSysInfo("MemTotalLong").text.endswith(" :: System: 45°C")
    assert "System" not in vsi.velSysInfo("MemTotal").text


@pytest.mark.parametrize("adapters,configured,text", [
    ({}, ["eth0"], ""),
    ({"eth0": {"up": False, "ip": [192, 168, 1, 20]}, "wlan0": {"up": True, "ip": [10, 0, 0, 7], "dhcp": False}},
     ["eth0", "wlan0"], "IP: 10.0.0.7"),
    ({"eth0": {"up": True, "ip": [192, 168, 1, 20], "dhcp": True}}, ["eth0"], "IP: 192.168.1.20 (DHCP)"),
    ({"eth0": {"up": 1, "ip": [192, 168, 1, 20]}}, ["eth0"], ""),          # merely truthy is not up
    ({"eth0": {"up": True, "ip": [1, 2, 3, 4]}, "eth1": {"up": True, "ip": [5, 6, 7, 8]}}, [], "IP: 1.2.3.4"),
    ({"eth0": {"up": True, "ip": "10.1.1.1", "dhcp": 1}}, [], "IP: 10.1.1.1 (DHCP)"),
    ({"eth0": {"up": False}}, [], ""),
])
def test_network_text(vsi, adapters, configured, text):
    from Components.Network import iNetwork
    iNetwork.adapters, iNetwork.configured = adapters, configured
    assert vsi.getInfoNet() == text
    assert iNetwork.nameserver_loads == (1 if text else 0)
    renderer, conv = widget("Net")
    assert renderer.texts == [text]


@pytest.mark.parametrize("adapters,configured,kept", [
    ({"eth0": {"up": False}}, ["eth0"], False),
    ({"eth0": {"up": False}}, [], False),
    ({"eth0": {"up": False}, "eth1": {"up": False}}, ["eth0", "eth1"], True),
    ({}, [], True),                                # no adapter: nothing touched
])
def test_default_gateway_file(vsi, adapters, configured, kept):
    import os
    from Components.Network import iNetwork
    iNetwork.adapters, iNetwork.configured = adapters, configured
    for _ in range(2):
        with open("/etc/default_gw", "w") as f:
            f.write("192.168.1.1\n")
        vsi.getInfoNet()
        assert os.path.exists("/etc/default_gw") == kept
    vsi.getInfoNet()   # already gone: no error


def test_network_failure_reaches_caller(vsi, monkeypatch):
    from Components.Network import iNetwork
    monkeypatch.setattr(iNetwork, "getAdapterList", lambda: 1 / 0)
    with pytest.raises(ZeroDivisionError):
        vsi.getInfoNet()
    assert vsi.velSysInfo("Net").text == ""
