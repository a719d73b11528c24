"""Stand-in of the host's directory helpers."""
import os

SCOPE_PLUGINS, SCOPE_LANGUAGE, SCOPE_ACTIVE_SKIN, SCOPE_SKIN, SCOPE_CURRENT_SKIN = range(5)

active_skin = "veltro-HD"

_scopes = {
    SCOPE_PLUGINS: "/usr/lib/enigma2/python/Plugins/",
    SCOPE_LANGUAGE: "/usr/share/enigma2/po/",
    SCOPE_SKIN: "/usr/share/enigma2/",
}


def resolveFilename(scope, base=""):
    if scope in (SCOPE_ACTIVE_SKIN, SCOPE_CURRENT_SKIN):
        return "/usr/share/enigma2/" + active_skin + "/" + base
    return _scopes[scope] + base


def fileExists(path, mode="r"):
    flags = {"r": os.R_OK, "w": os.W_OK, "x": os.X_OK}.get(mode, os.F_OK)
    return os.access(path, flags)


def pathExists(path):
    return os.path.exists(path)
