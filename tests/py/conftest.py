import importlib
import os
import subprocess
import sys

import pytest

sys.path.insert(0, os.path.dirname(__file__))
from support import UNREADABLE_KINDS, DownloadServer, make_unreadable  # noqa: E402

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
KVZ_MODULE = "Plugins.Extensions.morvaMenu.kvzPlugins.descargasKVZ.descargasKVZ"


@pytest.fixture(autouse=True)
def clean_system():
    """Each test starts from clean /etc, /usr and /tmp layers, a fresh virtual clock and an empty
    notification queue."""
    if not os.environ.get("SANDBOX_ROOT"):
        pytest.exit("the Python suite runs inside tools/sandbox", returncode=3)
    subprocess.run([os.path.join(TOP, "tools", "sandbox-reset")], check=True)
    # Commands start in the fresh /tmp: what a quoting fault writes there goes with the test.
    os.chdir("/tmp")
    import enigma
    enigma._reset()
    import Tools.Notifications as Notifications
    Notifications._reset()
    import Plugins.Extensions.morvaMenu.tlane as tlane
    tlane.calls.clear()
    yield
    os.chdir(TOP)
    # A closed screen that acted fails the test that made it act, even where the module caught it.
    faults, enigma._faults[:] = list(enigma._faults), []
    assert not faults, faults


@pytest.fixture(params=UNREADABLE_KINDS)
def unreadable(request):
    """`unreadable(path)` makes a path present but unreadable; a test that uses it runs once with
    a folder there and once with a file whose first read fails with EIO."""
    def make(path):
        make_unreadable(path, request.param)
    make.kind = request.param
    return make


@pytest.fixture
def server():
    srv = DownloadServer()
    yield srv
    srv.close()


# `session` does not exist until autostart makes it: a test that made it leaves no trace.
_KVZ_STATE = ("URLXML", "USUARIOXML", "TimerGoUpdates", "TimerMirar", "actualizarTXT", "listaini",
              "listacarpetas", "anteriorlistado", "valor_ordenar", "globalsession", "textoch", "session")


@pytest.fixture
def kvz(server):
    """The downloads module, pointed at the local server; its shared state restored afterwards."""
    mod = importlib.import_module(KVZ_MODULE)
    saved = {n: getattr(mod, n) for n in _KVZ_STATE if hasattr(mod, n)}
    saved_events = list(mod.updates_event)
    mod.URLXML = server.url
    yield mod
    for n in _KVZ_STATE:
        if n in saved:
            setattr(mod, n, saved[n])
        elif hasattr(mod, n):
            delattr(mod, n)
    mod.updates_event[:] = saved_events
