from Screens.SoftwareManagerScreen import SoftwareManagerScreen


class UpdatePlugin(SoftwareManagerScreen):
    """The host's software update screen."""
