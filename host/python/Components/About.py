"""Stand-in of the host's receiver facts. Tests change `about.values`; a callable value is
called, so a test can make one raise."""
import platform


class About:
    def __init__(self):
        self.values = {
            "getKernelVersionString": platform.release(),
            "getPythonVersionString": platform.python_version(),
            "getGStreamerVersionString": "GStreamer 1.22.0 (GIT)",
            "getImageVersionString": "2026-12-31",
            "getCPUString": "Brahma B15",
            "getCPUSpeedString": ["1503", "1503 MHz"],
            "getCpuCoresString": "4",
        }

    def _value(self, name):
        v = self.values[name]
        return v() if callable(v) else v

    def getKernelVersionString(self): return self._value("getKernelVersionString")
    def getPythonVersionString(self): return self._value("getPythonVersionString")
    def getGStreamerVersionString(self): return self._value("getGStreamerVersionString")
    def getImageVersionString(self): return self._value("getImageVersionString")
    def getCPUString(self): return self._value("getCPUString")
    def getCPUSpeedString(self): return self._value("getCPUSpeedString")
    def getCpuCoresString(self): return self._value("getCpuCoresString")


about = About()
