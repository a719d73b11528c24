from Screens.SoftwareManagerScreen import SoftwareManagerScreen


class PluginManager(SoftwareManagerScreen):
    """The host's plug-in manager."""
