from Screens.SoftwareManagerScreen import SoftwareManagerScreen


class PluginDownloadBrowser(SoftwareManagerScreen):
    """The host's plug-in download browser."""
