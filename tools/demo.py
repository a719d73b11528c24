#!/usr/bin/env python3
"""The downloads manager in a terminal, inside the sandbox, against the sample catalogue.

Each screen is drawn as text; remote-control keys come from the keyboard: arrows, Enter (OK),
Esc (back), r/g/y/b (colour keys), m (menu), i (info), digits; q leaves. With --keys "down ok
yellow ..." it presses those keys in order and prints every screen it passes."""
import argparse
import os
import select
import shutil
import sys
import termios
import tty
import xml.etree.ElementTree as ET

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(TOP, "tests", "py"))

import sample_catalogue  # noqa: E402
from support import pump  # noqa: E402

KVZ = "Plugins.Extensions.morvaMenu.kvzPlugins.descargasKVZ.descargasKVZ"
MARKS = {"infochfs8.png": "[installed]", "lver-fs8.png": "", "lroj-fs8.png": ""}
KEYS = {"\x1b[A": "up", "\x1b[B": "down", "\x1b[C": "right", "\x1b[D": "left", "\r": "ok", "\n": "ok",
        "\x1b": "back", "r": "red", "g": "green", "y": "yellow", "b": "blue", "m": "menu", "i": "info"}


def widget_order(screen):
    skin = getattr(screen, "skin", None)
    if not skin:
        return [k for k in screen]
    try:
        root = ET.fromstring(skin)
    except ET.ParseError:
        return [k for k in screen]

    def pos(w):
        x, _, y = (w.get("position") or "0,0").partition(",")
        return (int(y) if y.strip().lstrip("-").isdigit() else 0, int(x) if x.strip().lstrip("-").isdigit() else 0)
    return [w.get("name") for w in sorted(root.iter("widget"), key=pos) if w.get("name")]


def title_of(screen):
    """The title the screen set, else the one its skin carries, else its class."""
    if screen.title:
        return screen.title
    try:
        return ET.fromstring(screen.skin).get("title") or type(screen).__name__
    except (AttributeError, TypeError, ET.ParseError):
        return type(screen).__name__


def entry_texts(entry):
    out = []
    for part in entry[1:] if isinstance(entry, (list, tuple)) else []:
        args = getattr(part, "args", None)
        if not isinstance(args, dict):
            continue
        if args.get("text"):
            out.append(str(args["text"]))
        png = args.get("png")
        path = getattr(png, "path", None) if png is not None else None
        if path and MARKS.get(os.path.basename(path)):
            out.append(MARKS[os.path.basename(path)])
    return " ".join(out) if out else (str(entry[0]) if isinstance(entry, (list, tuple)) and entry else str(entry))


def draw(screen, width):
    lines = ["=" * width, title_of(screen)[:width], "-" * width]
    if hasattr(screen, "retvalue"):
        lines.append("The GUI restarts now (TryQuitMainloop %r)." % (screen.retvalue,))
    text = getattr(screen, "text", None)
    if isinstance(text, str) and text:
        lines += text.splitlines()
    for name in widget_order(screen):
        w = screen.get(name)
        if w is None or not getattr(w, "visible", True):
            continue
        if hasattr(w, "list") and hasattr(w, "getSelectionIndex"):
            sel = w.getSelectionIndex()
            rows = w.list
            first = max(0, min(sel - 5, len(rows) - 12))
            for i, entry in enumerate(rows[first:first + 12], first):
                lines.append(("> " if i == sel else "  ") + entry_texts(entry)[:width - 2])
        elif hasattr(w, "getText"):
            t = w.getText()
            if t:
                body = t.splitlines() or [""]
                if len(body) > 14:
                    body = body[-14:]
                lines += ["  " + l[:width - 2] for l in body] if name.startswith("textoinfo") else [l[:width] for l in body]
    choices = getattr(screen, "list", None)
    if isinstance(choices, list) and choices and not hasattr(screen, "getSelectionIndex"):
        sel = getattr(screen, "selection", getattr(screen, "index", 0))
        for i, c in enumerate(choices):
            label = c[0] if isinstance(c, (list, tuple)) else c
            lines.append(("> " if i == sel else "  ") + str(label))
    return "\n".join(lines)


def show(session, out):
    width = min(shutil.get_terminal_size((100, 40)).columns, 110)
    screen = session.current_dialog
    if screen is None:
        out.write("(no screen open)\n")
        return
    out.write(draw(screen, width) + "\n")


def press(session, key):
    screen = session.current_dialog
    if screen is None:
        return
    session.press(key)
    pump()


def start():
    server, catalogue = sample_catalogue.serve()
    with open("/etc/updates.txt", "w") as f:
        f.write(sample_catalogue.SEEN_STAMP)
    import importlib
    kvz = importlib.import_module(KVZ)
    kvz.URLXML = server.url
    from StartEnigma import Session
    session = Session()
    kvz.main(session)
    pump()
    return server, catalogue, session, kvz


def read_key(fd):
    ch = os.read(fd, 1).decode(errors="replace")
    if ch == "\x1b" and select.select([fd], [], [], 0.05)[0]:
        ch += os.read(fd, 2).decode(errors="replace")
    return ch


def interactive(session, out):
    fd = sys.stdin.fileno()
    saved = termios.tcgetattr(fd)
    try:
        tty.setcbreak(fd)
        while True:
            out.write("\x1b[2J\x1b[H")
            show(session, out)
            out.write("\n[arrows] move  [Enter] OK  [Esc] back  [r g y b] colours  [m] menu  [0-9]  [q] quit\n")
            out.flush()
            ch = read_key(fd)
            if ch == "q" or session.current_dialog is None:
                return
            key = KEYS.get(ch, ch if ch.isdigit() else None)
            if key:
                press(session, key)
    finally:
        termios.tcsetattr(fd, termios.TCSADRAIN, saved)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--keys", help='keys to press in order, e.g. "down ok yellow"')
    args = parser.parse_args()
    # The screens go to the terminal; what the host and the commands it runs print goes to a
    # log, as on the receiver.
    screen_out = os.fdopen(os.dup(1), "w")
    log_path = "/tmp/demo-host.log"
    log = open(log_path, "w")
    os.dup2(log.fileno(), 1)
    os.dup2(log.fileno(), 2)
    sys.stdout = sys.stderr = log
    server = None
    try:
        server, catalogue, session, kvz = start()
        if args.keys is None:
            interactive(session, screen_out)
        else:
            show(session, screen_out)
            for key in args.keys.split():
                screen_out.write("\n--- key: %s ---\n" % key)
                press(session, key)
                show(session, screen_out)
            screen_out.write("\n" + files_report(catalogue))
    except BaseException:
        import traceback
        traceback.print_exc()
        log.flush()
        with open(log_path) as f:
            screen_out.write(f.read()[-4000:])
        raise SystemExit(1)
    finally:
        screen_out.flush()
        if server:
            server.close()


def files_report(catalogue):
    """What the road left on disk and told the server, for the scripted mode's last page."""
    lines = ["--- after the keys ---"]
    for path in ("/usr/lib/enigma2/python/Plugins/Extensions/morvaMenu/kvzPlugins/descargasKVZ/updated.txt",
                 "/tmp/dwn_install_veltro.log", "/etc/oceanhd.installed", "/etc/updates.txt", "/etc/dszv"):
        if os.path.isfile(path):
            with open(path, errors="replace") as f:
                lines.append("%s:\n  %s" % (path, f.read().strip().replace("\n", "\n  ")))
    lines.append("downloads reported to the server: %s" % (catalogue.downloads or "none"))
    lines.append("votes sent to the server: %s" % (catalogue.votes or "none"))
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    main()
