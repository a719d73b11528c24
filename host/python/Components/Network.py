"""Stand-in of the host's network object. Tests set `iNetwork.adapters` to a dict of
interface name -> attributes ("up", "ip", "dhcp") and `iNetwork.configured`."""


class Network:
    def __init__(self):
        self.adapters = {}
        self.configured = []
        self.nameserver_loads = 0

    def getAdapterList(self):
        return list(self.adapters)

    def getConfiguredAdapters(self):
        return list(self.configured)

    def getAdapterAttribute(self, iface, attribute):
        return self.adapters.get(iface, {}).get(attribute)

    def loadNameserverConfig(self):
        self.nameserver_loads += 1


iNetwork = Network()
