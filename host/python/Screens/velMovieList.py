"""Stand-in of the makers' movie-list screen module: it defines its configuration subsection
and gives the three replacement methods, which record each call for the tests."""
from Components.config import ConfigSubsection, ConfigYesNo, config

config.kvzmovielist = ConfigSubsection()
config.kvzmovielist.firstRun = ConfigYesNo(default=False)

calls = []


def showMovies_new(self, defaultRef=None):
    calls.append(("showMovies_new", self))
    return ("makers", "showMovies_new")


def leavePlayerConfirmed_new(self, answer):
    calls.append(("leavePlayerConfirmed_new", self, answer))
    return ("makers", "leavePlayerConfirmed_new")


def showMoviesMV_new(self):
    calls.append(("showMoviesMV_new", self))
    return ("makers", "showMoviesMV_new")
