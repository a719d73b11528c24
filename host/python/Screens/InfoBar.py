"""Stand-in of the host's infobar and movie player: only their movie-list methods."""


class InfoBar:
    instance = None

    def __init__(self, session):
        self.session = session
        InfoBar.instance = self

    def showMovies(self, defaultRef=None):
        return ("host", "InfoBar.showMovies")


class MoviePlayer:
    def __init__(self, session, service=None):
        self.session = session
        self.service = service

    def leavePlayerConfirmed(self, answer):
        return ("host", "MoviePlayer.leavePlayerConfirmed")

    def showMovies(self):
        return ("host", "MoviePlayer.showMovies")
