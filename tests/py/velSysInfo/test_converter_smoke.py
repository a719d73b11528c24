"""Every keyword on this machine's own /proc, /sys and disks: a text, and no probe raising."""
import enigma
from vsi_fixtures import widget

ALWAYS_SHOWN = {
    "DiskAll": "Flash: ", "DiskAllSleep": "Flash: ", "Flash": "Flash: ", "MemTotal": "RAM ",
    "MemTotalLong": "RAM Memory ", "CpuUsage": "CPU: ", "Version": " - Veltro ", "System": "Kernel: ",
    "Chipset": "CPU: ", "Video": "Resolution : ", "ActSkin": "Skin : ", "TunerInfo": "Power: ",
    "EpgInfo": "Current location: ",
}
MAYBE_EMPTY = ["HDD", "Net", "Timers", "DevList", "Temperature", "HDDSleep"]


def test_every_keyword_on_the_real_machine(vsi):
    for keyword in list(ALWAYS_SHOWN) + MAYBE_EMPTY:
        renderer, conv = widget(keyword)
        enigma.mainloop.advance(10200)
        assert all(isinstance(t, str) for t in renderer.texts), keyword
        if keyword in ALWAYS_SHOWN:
            assert ALWAYS_SHOWN[keyword] in renderer.texts[-1], (keyword, renderer.texts[-1])
    # the probes behind the texts that may be empty here answer without raising
    assert isinstance(vsi.getInfoNet(), str) and isinstance(vsi.getTemperatura(), str)
    assert isinstance(vsi.hddDormido(), str) and isinstance(vsi.choiceshdd(), list)
    assert 0 < vsi.velSysInfo("MemTotal").value <= 10000
