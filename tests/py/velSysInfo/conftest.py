import importlib

import pytest

import vsi_fixtures

MODULE = "Components.Converter.velSysInfo"


@pytest.fixture
def vsi(monkeypatch):
    """The converter module with the host's registries emptied; everything put back afterwards."""
    vsi_fixtures.reset()
    import boxbranding
    from Components.About import about
    from Components.Harddisk import harddiskmanager
    from Components.Network import iNetwork
    from Components.Sensors import sensors
    monkeypatch.setattr(harddiskmanager, "hdd", [])
    monkeypatch.setattr(harddiskmanager, "partitions", [])
    monkeypatch.setattr(sensors, "temperatures", [])
    monkeypatch.setattr(iNetwork, "adapters", {})
    monkeypatch.setattr(iNetwork, "configured", [])
    monkeypatch.setattr(iNetwork, "nameserver_loads", 0)
    monkeypatch.setattr(about, "values", dict(about.values))
    monkeypatch.setattr(boxbranding, "values", dict(boxbranding.values))
    monkeypatch.setattr(boxbranding, "fail", False)
    return importlib.import_module(MODULE)

