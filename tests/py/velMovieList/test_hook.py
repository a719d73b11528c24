import importlib
import os
import sys

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from support import run_python  # noqa: E402

VML = "Plugins.Extensions.morvaMenu.kvzPlugins.velMovieList.plugin"

# (host class, attribute, replacement name in the makers' module)
TARGETS = [
    ("InfoBar", "showMovies", "showMovies_new"),
    ("MoviePlayer", "leavePlayerConfirmed", "leavePlayerConfirmed_new"),
    ("MoviePlayer", "showMovies", "showMoviesMV_new"),
]


@pytest.fixture
def vml():
    """The hook module, with the host classes and the keys it touches restored afterwards."""
    import Screens.InfoBar as host
    import Screens.velMovieList as makers
    mod = importlib.import_module(VML)
    from Components.config import config
    originals = {(c, a): vars(getattr(host, c))[a] for c, a, _ in TARGETS}
    switch = config.misc.velMovieList.value
    first = config.kvzmovielist.firstRun
    saved = (first.value, first.saved, getattr(first, "saved_value", None))
    makers.calls.clear()
    yield mod
    for (c, a), f in originals.items():
        setattr(getattr(host, c), a, f)
    config.misc.velMovieList.value = switch
    first.value, first.saved, first.saved_value = saved


def state():
    """'host' when no method is replaced, 'makers' when all three are, else the mixture."""
    import Screens.InfoBar as host
    import Screens.velMovieList as makers
    kinds = set()
    for c, a, new in TARGETS:
        f = vars(getattr(host, c))[a]
        if f is getattr(makers, new):
            kinds.add("makers")
        elif f.__module__ == "Screens.InfoBar":
            kinds.add("host")
        else:
            kinds.add("other")
    return kinds.pop() if len(kinds) == 1 else kinds


def set_switch(on):
    from Components.config import config
    config.misc.velMovieList.value = on


def test_import_defines_switch_and_names(vml):
    from Components.config import ConfigYesNo, config
    import Screens.velMovieList as makers
    key = config.misc.velMovieList
    assert isinstance(key, ConfigYesNo) and key.default is True and key.saved == 0
    for _, _, new in TARGETS:
        assert getattr(vml, new) is getattr(makers, new)
    assert state() == "host"


@pytest.mark.parametrize("on,args,kwargs,expected", [
    (True, (0,), {"session": object()}, "makers"),
    (True, (), {"reason": 0, "session": None}, "makers"),   # session's value is not used
    (True, (0,), {"session": 1, "other": 2}, "makers"),
    (True, (0,), {}, "host"),
    (True, (0,), {"sesion": 1}, "host"),
    (True, (1,), {"session": object()}, "host"),
    (False, (0,), {"session": object()}, "host"),
])
def test_autostart(vml, on, args, kwargs, expected):
    set_switch(on)
    assert vml.autostart(*args, **kwargs) is None
    assert state() == expected


def test_autostart_needs_reason(vml):
    with pytest.raises(TypeError):
        vml.autostart(session=object())
    assert state() == "host"


@pytest.mark.parametrize("on,args,kwargs,acts", [
    (False, (), {}, True),
    (False, (False,), {}, True),           # forzar only counts with the switch on
    (True, (), {}, False),
    (True, (None,), {}, False),
    (True, (False,), {}, False),
    (True, (True,), {}, True),
    (True, (), {"forzar": 1}, True),
])
def test_activa(vml, on, args, kwargs, acts):
    from Components.config import config
    set_switch(on)
    assert vml.activa(*args, **kwargs) is None
    first = config.kvzmovielist.firstRun
    if acts:
        assert (first.value, first.saved, first.saved_value) == (True, 1, True)
        assert state() == "makers"
    else:
        assert (first.value, first.saved) == (False, 0)
        assert state() == "host"
    assert config.misc.velMovieList.value is on and config.misc.velMovieList.saved == 0


def test_activa_without_makers_config_changes_nothing(vml, monkeypatch):
    from Components.config import config
    monkeypatch.delattr(config, "kvzmovielist")
    set_switch(False)
    with pytest.raises(AttributeError):
        vml.activa()
    assert state() == "host"


def test_plugins_descriptor(vml):
    from Plugins.Plugin import PluginDescriptor
    first, second = vml.Plugins(), vml.Plugins(anything=1, session=object())
    expected = PluginDescriptor(where=[PluginDescriptor.WHERE_SESSIONSTART, PluginDescriptor.WHERE_AUTOSTART],
                                fnc=vml.autostart)
    assert first == second == [expected]
    assert first[0] is not second[0]
    with pytest.raises(TypeError):
        vml.Plugins(None)
    # The host starts a session through the descriptor.
    first[0](reason=0, session=object())
    assert state() == "makers"


def test_patch_reaches_instances_and_repeats(vml):
    import Screens.InfoBar as host
    import Screens.velMovieList as makers
    bar, player = host.InfoBar(None), host.MoviePlayer(None)
    vml.hack_infobar()
    vml.hack_infobar()
    assert state() == "makers"
    later = host.MoviePlayer(None)
    assert bar.showMovies()[0] == player.showMovies()[0] == later.leavePlayerConfirmed(True)[0] == "makers"
    assert makers.calls == [("showMovies_new", bar), ("showMoviesMV_new", player),
                            ("leavePlayerConfirmed_new", later, True)]


def test_patch_failing_midway_keeps_earlier_step(vml, monkeypatch):
    import Screens.InfoBar as host
    import Screens.velMovieList as makers
    player = host.MoviePlayer
    monkeypatch.delattr(host, "MoviePlayer")
    with pytest.raises(ImportError):
        vml.hack_infobar()
    assert host.InfoBar.showMovies is makers.showMovies_new
    assert player.showMovies.__module__ == player.leavePlayerConfirmed.__module__ == "Screens.InfoBar"


@pytest.mark.parametrize("remove", [
    "sys.modules['Screens.velMovieList'] = None",
    "import Screens.velMovieList as m; del m.showMovies_new",
    "import Screens.velMovieList as m; del m.leavePlayerConfirmed_new",
    "import Screens.velMovieList as m; del m.showMoviesMV_new",
])
def test_makers_module_missing(remove):
    code = "\n".join([
        "import sys",
        remove,
        "try:",
        "    import %s" % VML,
        "    print('loaded')",
        "except ImportError:",
        "    print('ImportError')",
        "from Components.config import config",
        "print(config.misc.velMovieList.value, %r in sys.modules)" % VML,
    ])
    rc, out, err = run_python(code)
    assert rc == 0, err
    assert out.split("\n")[:2] == ["ImportError", "True False"]
