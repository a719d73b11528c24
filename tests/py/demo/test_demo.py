"""The demo as a user drives it: scripted roads printed screen by screen, and the terminal form
on a pseudo-terminal, where the clock runs by itself."""
import os
import re

import pytest

from drive import ROW, Terminal, after_key, parent, read_cmdline, screens, scripted, title


def test_a_scripted_road_with_search_details_and_installation():
    run = scripted("back 0 text:skin ok down ok yellow ok ok")
    assert run.returncode == 0, run.stderr
    shown = screens(run.stdout)
    keyboard = after_key(shown, "text:skin")[0][1]
    assert title(keyboard) == "Search download:" and "Text: skin_" in keyboard
    results = after_key(shown, "ok", 0)[0][1]
    assert "Search of [skin]" in results
    assert ROW.findall(results) == ["Skin Ocean HD", "Skin Coral HD"]      # the server's matches only
    details = [text for header, text in shown if "Category: Skins" in text and "p101.png" in text]
    assert details and re.search(r"\|\s+320 x 180 px\s+\|", details[-1])    # the preview as a box
    assert "[g green] Like" in details[-1] and "[y yellow] INSTALL" in details[-1]
    assert "Installation Completed" in run.stdout
    assert "downloads reported to the server: Skin Ocean HD\n" in run.stdout


# (menu keys after the first page, file rows in the order the server gave them)
ORDERS = [
    ("back menu 5", ["Skin Ocean HD", "Picons 19.2E", "Demo plug-in", "Skin Coral HD", "Settings 19.2E"]),
    ("back menu 6", ["Picons 19.2E", "Skin Ocean HD", "Skin Coral HD", "Settings 19.2E", "Demo plug-in"]),
    ("back menu 7", ["Settings 19.2E", "Skin Ocean HD", "Demo plug-in", "Skin Coral HD", "Picons 19.2E"]),
    ("back 0 text:skin ok menu 8", ["Skin Coral HD", "Skin Ocean HD"]),       # no name order on the home page
]


@pytest.mark.parametrize("keys,titles", ORDERS, ids=["latest", "likes", "downloads", "name"])
def test_each_sort_order_gives_its_own_rows(keys, titles):
    run = scripted(keys)
    assert run.returncode == 0, run.stderr
    last = screens(run.stdout)[-1][1]
    assert ROW.findall(last) == titles


def test_the_progress_screens_between_yes_and_the_result_do_not_depend_on_the_download_speed():
    # The slow entry takes seconds to arrive; the road still shows it complete, once.
    run = scripted("back down down down down down ok yellow ok")
    assert run.returncode == 0, run.stderr
    road = after_key(screens(run.stdout), "ok")
    texts = [text for _, text in road]
    moments = [h for h, _ in road[1:]]                          # "+0.6 s" and on, each later
    assert moments == sorted(moments, key=lambda h: float(h[1:-2])) and len(set(moments)) == len(moments)
    steps = [r"^Wait\.\.\.$", r"^Downloading \[skin-coralhd_1\.2\] - 10\.00 Kb \.\.\.$",
             r"-> 10\.00 Kb of 10\.00 Kb \(100%\)$", r"^Installing\.\.\.>>>$", r"^Installing\.\.\.>$",
             r"^Finish\.\.\.$", r"^Installation Completed$"]
    firsts = [next(i for i, t in enumerate(texts) if re.search(s, t, re.M)) for s in steps]
    assert firsts == sorted(firsts) and len(set(firsts)) == len(firsts), firsts
    assert "usr/share/enigma2/CoralHD/skin.xml" in texts[firsts[4]]
    assert not re.search(r"\((?!100%)\d+%\)", run.stdout)      # never a partial download
    assert title(texts[-1]) == "veltro Installation"


def test_the_news_bar_shows_the_news_the_check_found_and_opens_the_browser():
    run = scripted("right ok", "--bar")
    assert run.returncode == 0, run.stderr
    shown = screens(run.stdout)
    assert title(shown[0][1]) == "New veltro updates found!!"
    assert shown[1][1].splitlines()[3:] == ["Skin Ocean HD: a new skin with a dark ocean theme", "Skins"]
    assert "veltro News" in shown[2][1]                   # the browser, whose news opens by itself


@pytest.mark.parametrize("keys,message,ran", [
    ("back dwn", "unknown key name: dwn; valid names: up down left right ok back red green yellow blue "
                 "menu info 0 1 2 3 4 5 6 7 8 9, text:WORD", False),
    ("text: back", "unknown key name: text:;", False),
    ("back text:skin", 'text:skin needs the on-screen keyboard on top, not "veltro Downloads :: Generic receptor"',
     True),
    ("text:abc", 'text:abc needs the on-screen keyboard on top, not "veltro Downloads" (veltro News)', False),
    ("back wait:0 wait:x wait:-1 wait:", "unknown key names: wait:0 wait:x wait:-1 wait:;", False),
    ("back dwn", ", text:WORD, wait:SECONDS (more than 0)", False),
])
def test_a_step_that_cannot_be_taken_is_an_error(keys, message, ran):
    run = scripted(keys)
    assert run.returncode == 2 and message in run.stderr, run.stderr
    assert ("key: back" in run.stdout) == ran           # unknown names stop the road before it starts


INTERNAL = re.compile(r"MessageBox|HelpMenu|TryQuitMainloop|PluginManager|PluginDownloadBrowser|UpdatePlugin|"
                      r"InfoArchivo|ChoiceBox|kvzVirtualKeyboard|\['\d+'\]")


def test_the_restart_brings_the_gui_back_with_what_the_installation_left_on_disk():
    run = scripted("back down down ok yellow ok ok yellow down")
    assert run.returncode == 0, run.stderr
    restarting = after_key(screens(run.stdout), "yellow")
    assert title(restarting[0][1]) == "Restarting the GUI"
    back = restarting[1][1]
    assert title(back) == "veltro Downloads :: Generic receptor"
    assert "The GUI has restarted: the demo started the session again, with what the installation left on " \
           "disk." in back
    assert "  -+  Skin Ocean HD | Skins" in back                 # installed, read from disk again
    moved = after_key(screens(run.stdout), "down")[0][1]         # and the new session takes keys
    assert "> /   <Enigma2 downloads>" in moved and "has restarted" not in moved
    assert not INTERNAL.search(run.stdout + run.stderr)


@pytest.mark.parametrize("keys,options", [("back back ok", ()), ("menu", ("--bar",))], ids=["browser-exit", "bar-menu"])
def test_once_every_screen_has_closed_the_demo_says_so_and_enter_opens_the_browser_again(keys, options):
    run = scripted(keys + " ok", *options)
    assert run.returncode == 0, run.stderr
    closed = [text for _, text in screens(run.stdout) if title(text) == "The receiver"]
    assert len(closed) == 1, run.stdout
    closed = closed[0]
    assert "Every screen of the downloads manager has closed" in closed and "Enter opens the downloads manager " \
           "again" in closed
    again = screens(run.stdout)[-1][1]
    assert "veltro News" in again                     # the browser, whose news opens by itself
    assert "(no screen open)" not in run.stdout


def test_every_picture_of_a_row_is_a_mark_the_help_explains():
    run = scripted("back down down green ok wait:7 1")
    assert run.returncode == 0, run.stderr
    voted = [text for header, text in screens(run.stdout) if header == "+6.0 s"][0]     # the vote box closed
    assert "> - * Skin Ocean HD | Skins   Monday, 28/December/2026   ^[#-----] <20" in voted
    assert "  -   Picons 19.2E | Picons" in voted and "  /   <Categories>" in voted
    keys = voted.splitlines()[-1]
    assert keys.startswith("* You like it   ") and "[r" not in keys     # a mark, not a key
    helped = after_key(screens(run.stdout), "1")[0][1]
    assert "Marks on list rows:   / folder   - entry   + installed   ^[#--] likes   * you like it" in helped


@pytest.mark.parametrize("keys,expected", [
    ("back 1", "Help"),
    ("back down ok down ok", "Plug-in downloads"),
    ("back down ok down down ok", "Plug-in manager"),
    ("back down ok", "veltro Downloads :: Generic receptor"),
], ids=["help", "plugin-downloads", "plugin-manager", "browser"])
def test_a_screen_without_a_title_gets_one_a_user_would_give_it(keys, expected):
    run = scripted(keys)
    assert run.returncode == 0, run.stderr
    assert title(screens(run.stdout)[-1][1]) == expected
    assert not INTERNAL.search(run.stdout + run.stderr)


def test_a_timed_box_counts_down_as_wait_turns_the_clock():
    run = scripted("back 0 text:ab ok wait:3 wait:2.5 wait:3")
    assert run.returncode == 0, run.stderr
    shown = screens(run.stdout)
    counts = [re.findall(r"^\(closes by itself in (\d+) s\)$", text, re.M) for _, text in shown]
    assert [c[0] for c in counts if c] == ["8", "8", "5", "5", "3", "3"]   # each key's screen, then each wait's
    assert [h for h, _ in shown][-2:] == ["key: wait:3", "+2.5 s"]          # closed 8 s after it opened
    assert "Home :: Recent Downloads" in shown[-1][1]


def test_wait_lets_the_news_bar_slide():
    run = scripted("wait:8 wait:12", "--bar")
    assert run.returncode == 0, run.stderr
    shown = screens(run.stdout)
    assert [(h, t.splitlines()[3]) for h, t in shown if h.startswith("+")] == [
        ("+8.0 s", "Skin Ocean HD: a new skin with a dark ocean theme"),
        ("+12.0 s", "Picons 19.2E: picons for every channel of the satellite")]


def test_the_picon_folders_line_up_with_the_cursor():
    run = scripted("back down down down ok yellow ok")
    assert run.returncode == 0, run.stderr
    box = screens(run.stdout)[-1][1]
    assert box.splitlines()[3:] == ["> /usr/share/enigma2/picon/", "  /media/cf/picon/", "  /media/usb/picon/",
                                    "  /tmp/picon/"]


def test_the_readme_shows_what_the_demo_prints():
    with open(os.path.join(os.path.dirname(__file__), "..", "..", "..", "README.md")) as f:
        section = f.read().split("## The demo\n", 1)[1].split("\n## ", 1)[0]
    keys = re.search(r'^    \./run demo --keys "([^"]+)"$', section, re.M).group(1)
    excerpt = re.search(r"^    (--- .*? ---\n(?:    .*\n)+)", section, re.M).group(1)
    run = scripted(keys)
    assert run.returncode == 0, run.stderr
    assert re.sub(r"^    ", "", excerpt, flags=re.M) in run.stdout


@pytest.fixture
def term():
    terminal = Terminal()
    yield terminal
    terminal.close()


def test_on_a_terminal_a_timed_box_closes_by_itself_and_ctrl_c_leaves_cleanly(term):
    term.wait_for("veltro News")                                  # the news opens by itself
    term.send(b"\x1b")
    term.wait_for("Home :: Recent Downloads")
    term.wait_for("\x1b[44;97m[b] veltro News\x1b[0m")             # a colour key in its colour
    term.send(b"0")
    term.wait_for("Search download:")
    term.send(b"ab\r")                                            # too short: an 8 s box
    term.wait_for("The search term must be at least 3 characters!")
    took = term.wait_for("Home :: Recent Downloads")              # and no key closes it
    assert took > 5                                               # on the clock, not at once
    term.send(b"\x03")
    assert term.end() == 0
    assert "Traceback" not in term.out


def test_leaving_during_a_stalled_download_ends_its_command(term):
    term.wait_for("veltro News")
    term.send(b"\x1b")
    term.wait_for("Home :: Recent Downloads")
    term.send(b"\x1b[B" * 6)                                      # down to the entry whose file stalls
    term.wait_for("> -   Settings 19.2E")
    term.send(b"\r")
    term.wait_for("p105.png")
    term.send(b"y")
    term.wait_for("Do you want to install?")
    term.send(b"\r")
    term.wait_for("(50%)")
    running = [p for p in os.listdir("/proc") if p.isdigit() and b"settings-19e" in read_cmdline(p)
               and term.pid in (parent(p), parent(parent(p)))]
    assert running                                                # wget (and the shell that runs it)
    term.send(b"q")
    assert term.end() == 0
    assert [p for p in running if os.path.exists("/proc/" + p) and read_cmdline(p)] == []

