"""Fixture files at the receiver's own paths, inside the sandbox.

Existing files (/proc/stat, /proc/meminfo) get a file bind-mounted over them. Paths that do not
exist here (/proc/stb/..., /sys/class/thermal/thermal_zone0/...) get a tmpfs over the nearest
existing folder, which keeps the real entries as symlinks into a bind of the real folder.
Every mount is listed in $SANDBOX_ROOT/binds, so the reset before the next test drops it."""
import itertools
import os

from support import mount

_seq = itertools.count()


def put_file(target, content):
    """Shows `content` (text or bytes) at the existing file `target`."""
    os.makedirs("/tmp/.fixtures", exist_ok=True)
    src = "/tmp/.fixtures/%d" % next(_seq)
    with open(src, "wb") as f:
        f.write(content.encode() if isinstance(content, str) else content)
    mount(target, "--bind", src)


_overlaid = set()


def _overlay(folder):
    if folder in _overlaid and os.path.ismount(folder):
        return
    real = os.path.join(os.environ["SANDBOX_ROOT"], "real-%d" % next(_seq))
    os.makedirs(real)
    mount(real, "--bind", folder)
    mount(folder, "-t", "tmpfs", "fixture")
    for name in os.listdir(real):
        os.symlink(os.path.join(real, name), os.path.join(folder, name))
    _overlaid.add(folder)


def put_new_file(target, content):
    """Shows `content` at `target`, whose folders may not exist on this machine."""
    folder = os.path.dirname(target)
    existing = folder
    while not os.path.isdir(existing):
        existing = os.path.dirname(existing)
    if existing != folder:
        _overlay(existing)
    os.makedirs(folder, exist_ok=True)
    with open(target, "wb") as f:
        f.write(content.encode() if isinstance(content, str) else content)


def reset():
    _overlaid.clear()


def widget(keyword, source=None):
    """A skin element naming the converter with `keyword`: (renderer, converter)."""
    from Components.Renderer.Renderer import applyWidget
    from Components.Sources.Source import Source
    xml = '<widget source="src" render="Label"><convert type="velSysInfo">%s</convert></widget>' % keyword
    renderer, (converter,) = applyWidget(xml, {"src": source if source is not None else Source()})
    return renderer, converter


def replaceable(target):
    """Lets the existing `target` (/proc/meminfo, say) be replaced, by a scratch copy of its folder."""
    _overlay(os.path.dirname(target))
