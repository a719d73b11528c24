"""Stand-in of the image branding module. Tests change the values, or set `fail` to make every call raise."""

values = {
    "getImageVersion": "8.3",
    "getImageBuild": "20261231",
    "getMachineBrand": "Veltro",
    "getMachineName": "VX4K",
    "getDriverDate": "20261201",
    "getMachineBuild": "vx4k",
    "getBoxType": "vx4k",
}
fail = False


def _value(name):
    if fail:
        raise RuntimeError("branding unavailable")
    return values[name]


def getImageVersion(): return _value("getImageVersion")
def getImageBuild(): return _value("getImageBuild")
def getMachineBrand(): return _value("getMachineBrand")
def getMachineName(): return _value("getMachineName")
def getDriverDate(): return _value("getDriverDate")
def getMachineBuild(): return _value("getMachineBuild")
def getBoxType(): return _value("getBoxType")
