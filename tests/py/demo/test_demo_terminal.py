"""The demo on terminals of every size, and what its keys and signals do to the terminal."""
import os
import signal
import termios

import pytest

from drive import Terminal, screens, scripted_on


@pytest.fixture
def opened():
    """`opened(*args, columns=, lines=)`: a demo on a terminal of that size, left after the test."""
    terminals = []

    def start(*args, **size):
        terminals.append(Terminal(*args, **size))
        return terminals[-1]
    yield start
    for t in terminals:
        t.close()


def to_browser(term, key=b"\x1b"):
    """Past the news the demo opens with (with `key`) to the browser's list; gives what shows."""
    term.wait_for("veltro News")
    term.send(key)
    return term.wait_screen("Home :: Recent Downloads")


def install(term, keys, picture):
    """From the browser's list: `keys` and OK to an entry's details (which show `picture`), then
    yes and OK to its installation."""
    term.send(keys + b"\r")
    term.wait_screen(picture)
    term.send(b"y")
    term.wait_screen("Do you want to install?")
    term.send(b"\r")


def leave(term):
    """Quits the demo; gives its exit status."""
    term.send(b"q")
    return term.end()


# (terminal size, (keys, what shows then) in order, the selected row's text at the end)
OPTIONS, HELP = (b"m", "veltro Downloads Options"), (b"1", "Send for current entry: Like")
IN_VIEW = [
    ((60, 20), [OPTIONS, (b"\x1b[A", "> ")], "Show veltro News"),              # the options menu's last row
    ((60, 20), [HELP, (b"\x1b[A", "> ")], "Go to Categories"),                 # the help's last row
    ((60, 18), [HELP, (b"\x1b[A", "> ")], "Go to Categories"),
    ((60, 20), [HELP, (b"\x1b[B" * 11, "Remote control help")], "Remote control help"),
    ((40, 15), [(b"\x1b[A", "Settings 19.2E")], "Settings 19.2E"),              # the browser's last row
]


@pytest.mark.parametrize("size,steps,row", IN_VIEW, ids=["menu", "help-last", "help-18", "help-12th", "list-40x15"])
def test_a_list_keeps_its_selected_row_on_a_short_terminal(opened, size, steps, row):
    term = opened(columns=size[0], lines=size[1])
    to_browser(term, b"\r")
    for keys, then in steps:
        term.send(keys)
        term.wait_screen(then)
    shown = term.wait_screen(row, start="> ")
    assert len(shown) <= size[1] and all(len(line) <= size[0] for line in shown), "\n".join(shown)


def pages(out, since):
    """Every line of the screens printed after the key `since`, each screen at most as tall as
    the terminal."""
    shown = screens(out)
    at = [i for i, (h, _) in enumerate(shown) if h == "key: " + since][0]
    return [text.splitlines() for _, text in shown[at:]]


# (terminal size, keys, the key after which paging starts, lines that paging must reach)
PAGED = [
    ((60, 20), "back down down ok" + " down" * 3, "ok",
     ["Skin Ocean HD, packed by the sample catalogue.", "[picture p101.png, 320 x 180 px]", "<20 likes"]),
    ((40, 15), "back down down ok" + " down" * 6, "ok",
     ["Models: all", "catalogue.", "[picture p101.png, 320 x 180 px]", "<20 likes"]),
    ((80, 24), "back down down ok", "ok", ["Skin Ocean HD, packed by the sample catalogue.", "Rating", "<20 likes"]),
    ((60, 20), "back down down ok yellow ok ok" + " up" * 3 + " down" * 3, "ok",
     ["Downloading [skin-oceanhd_1.0] - 10.00 Kb ...[COMPLETED]", "Process finished",
      "Finished :: Press [OK] or [EXIT] key to back, [YELLOW] key"]),
]


@pytest.mark.parametrize("size,keys,since,wanted", PAGED, ids=["details", "details-40x15", "details-80x24", "log"])
def test_paging_a_text_reaches_every_line_within_the_terminal(size, keys, since, wanted):
    status, out = scripted_on(*size, keys)
    assert status == 0, out[-3000:]
    shown = pages(out, since)
    for lines in shown:
        assert len(lines) <= size[1] and all(len(line) <= size[0] for line in lines), "\n".join(lines)
    every = [line for lines in shown for line in lines]
    assert [w for w in wanted if w not in every] == [], out[-3000:]


def test_below_the_smallest_size_the_demo_says_how_big_the_terminal_must_be(opened):
    term = opened(columns=30, lines=10)
    lines = term.wait_screen("too small")
    text = " ".join(lines)
    assert "30 x 10" in text and "40 columns and 15 lines" in text
    assert len(lines) <= 10 and all(len(line) <= 30 for line in lines), "\n".join(lines)
    term.send(b"\x1b")                        # keys do not act on a screen the user cannot see
    term.resize(40, 15)
    lines = term.wait_screen("veltro News")
    assert len(lines) <= 15 and all(len(line) <= 40 for line in lines), "\n".join(lines)
    assert leave(term) == 0


def test_a_burst_of_arrow_keys_is_never_read_as_esc(opened):
    term = opened()
    to_browser(term)
    # 74 bytes at once: a read of 64 ends right after the ESC and "[" of the 21st arrow key.
    term.send(b"xx" + b"\x1b[B" * 24)
    lines = term.wait_screen("> -   Picons 19.2E")           # 24 down on 7 rows, wrapping
    assert not any("Do you want to exit?" in line for line in lines)
    term.send(b"\x1b")                                        # a lone ESC still goes back
    term.wait_screen("Do you want to exit?")
    assert leave(term) == 0


@pytest.mark.parametrize("how,status", [(b"\x1c", 128 + signal.SIGQUIT), (signal.SIGHUP, 128 + signal.SIGHUP),
                                        (signal.SIGTERM, 128 + signal.SIGTERM), (b"\x03", 0)],
                         ids=["ctrl-backslash", "hangup", "terminate", "ctrl-c"])
def test_every_way_out_gives_the_terminal_back(opened, how, status):
    term = opened()
    term.wait_for("veltro News")
    if isinstance(how, bytes):
        term.send(how)
    else:
        os.kill(term.pid, how)
    assert term.end() == status
    lflag = term.modes[3]
    assert lflag & termios.ECHO and lflag & termios.ICANON          # echo and line editing back
    assert term.out.rfind("\x1b[?25h") > term.out.rfind("\x1b[J")       # and the cursor, after the last screen
    assert "Traceback" not in term.out


def footer(lines):
    """The key lines below the screen: from the first line naming the quit key, and the one above."""
    at = next(i for i, line in enumerate(lines) if "[q] quit" in line)
    return " ".join(lines[at - 1:at + 1])


def test_the_footer_names_the_keys_that_act_on_the_screen_on_top(opened):
    term = opened()
    browser = footer(to_browser(term))
    assert "[m] menu" in browser and "[0-3]" in browser and "[i]" not in browser
    install(term, b"\x1b[B" * 5, "p104.png")                  # the slow entry: its download is watched
    installing = footer(term.wait_screen("-> "))
    assert "keys locked while the installation runs" in installing
    assert "[Esc]" not in installing and "[arrows]" not in installing and "colour" not in installing
    assert leave(term) == 0
    bar = opened("--bar")
    keys = footer(bar.wait_screen("New veltro updates found!!"))
    assert "[arrows] move" in keys and "[Enter] OK" in keys and "[Esc] back" in keys and "[m] menu" in keys
    assert "colour" not in keys and "[0" not in keys and "[i]" not in keys


def test_a_stalled_download_says_it_waits_for_data_and_when_it_gives_up(opened):
    term = opened()
    to_browser(term)
    term.send(b"\x1b[A")                                      # up from the first row: the last, which stalls
    term.wait_screen("> -   Settings 19.2E")
    install(term, b"", "p105.png")
    term.wait_screen("(50%)")
    lines = term.wait_screen("The download waits for data", timeout=20)
    text = " ".join(lines)
    assert "try 1 of 20" in text and "It gives up in about 5 min" in text
    assert "keys locked while the installation runs" in text and "[Esc]" not in text
    assert leave(term) == 0


def test_the_installation_log_of_a_warning_can_be_read_and_is_copied_out(opened):
    term = opened()
    to_browser(term)
    install(term, b"\x1b[B" * 3, "p102.png")                  # the picons
    term.wait_screen("Select picon path to install")
    term.send(b"\x1b[B\r")                                    # /media/cf/picon/, whose parent is missing
    box = term.wait_screen("WARNING: Some ERRORS are detected.", timeout=30)
    assert any("[l] read the installation log" in line for line in box)
    term.send(b"l")
    log = term.wait_screen("tar -xvzf '/tmp/picons-19e' -C '/media/cf/picon/'")
    assert "Installation log" in log[:3]
    term.send(b"\x1b")
    term.wait_screen("WARNING: Some ERRORS are detected.")
    assert leave(term) == 0
    with open("/tmp/dwn_install_veltro.log") as f:
        written = f.read()
    with open("/tmp/demo-build/demo/dwn_install_veltro.log") as f:
        assert f.read() == written
    assert "The installation log is copied to /tmp/demo-build/demo/dwn_install_veltro.log." in term.out
