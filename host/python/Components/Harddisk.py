"""Stand-in of the host's disk registry. Tests fill `harddiskmanager.hdd` with
(description, Harddisk) entries and `harddiskmanager.partitions` with Partition objects."""


class Harddisk:
    def __init__(self, phys_path="", mount_path="", disk_path="", max_idle_time=0, sleeping=False):
        self.phys_path, self.mount_path, self.disk_path = phys_path, mount_path, disk_path
        self.max_idle_time = max_idle_time
        self.sleeping = sleeping

    def isSleeping(self):
        return self.sleeping


class Partition:
    def __init__(self, mountpoint, description="", device=None):
        self.mountpoint, self.description, self.device = mountpoint, description, device


class HarddiskManager:
    def __init__(self):
        self.hdd = []
        self.partitions = []

    def HDDCount(self):
        return len(self.hdd)

    def HDDList(self):
        return list(self.hdd)

    def getMountedPartitions(self, onlyhotplug=False):
        return list(self.partitions)


harddiskmanager = HarddiskManager()
