"""The browser's "Like" votes, the news opener and the details screen's answers, driven by keys."""
import os
import re
import time

import pytest

import enigma
from support import Reply, read, write
from test_keys_browser import browser, catalogue, names, press, select  # noqa: F401  (fixtures)

VOTED = "/etc/dszv"
STAMP_FILE = "/etc/updates.txt"
SERVER_STAMP = "05-06-2024 10:20:30"




def vote_queries(server):
    return [q for q in server.queries("datosg.php") if "&like=1" in q]


def row(screen, name):
    return screen.listado[names(screen).index(name)]


# ---- votes ----

def test_vote_accepted_counts_marks_and_thanks(kvz, server, browser):
    session, screen = browser
    select(screen, "skin-a.tar.gz")
    index = screen["listaA"].getSelectionIndex()
    question = press(session, "green")
    assert question.text == "Do you want to send 'Like' valoration for this entry?\n[Skin A | Skins]"
    assert (question.type, question.timeout, question.title) == (question.TYPE_YESNO, -1, "veltro Downloads")
    thanks = press(session, "ok")
    assert vote_queries(server) and "plugin=101" in vote_queries(server)[0]
    assert screen.votados == "101," and read(VOTED) == "101,"
    assert row(screen, "skin-a.tar.gz")[6] == "6" and kvz.listaini[2][index][6] == "6"
    assert screen["listaA"].getSelectionIndex() == index and screen["key_red"].visible
    assert not screen["key_green"].visible
    text = "Like - Skin A | Skins"
    assert (thanks.text, thanks.type, thanks.timeout, thanks.title) == (
        text + "\nValoration submited.\nThanks for participate!", thanks.TYPE_INFO, 6, "veltro Downloads")
    assert screen["key_help"].getText() == text + " Valoration submited.\nThanks for participate!"
    enigma.mainloop.advance(6000)
    assert session.current_dialog is screen
    box = press(session, "green")                          # the same entry again: one vote only
    assert (box.text, box.type, box.timeout, box.title) == (
        "Only can vote one time!", box.TYPE_INFO, 8, "veltro Downloads")
    assert len(vote_queries(server)) == 1


def test_two_votes_are_kept_in_order(kvz, browser):
    session, screen = browser
    for name in ("skin-a.tar.gz", "tool.ipk"):
        select(screen, name)
        press(session, "green", "ok")
        enigma.mainloop.advance(6000)
    assert read(VOTED) == "101,102," == screen.votados
    # a new screen reads the file: both entries count as voted there
    session2 = type(session)()
    kvz.main(session2)
    again = session2.current_dialog
    select(again, "tool.ipk")
    assert press(session2, "green").text == "Only can vote one time!"


@pytest.mark.parametrize("held", [b"5,\n", b"5,\r\n"])
def test_line_ends_in_the_voted_file_keep_one_vote_per_entry(kvz, server, open_browser, catalogue, held):
    write(VOTED, held)
    session, screen = open_browser()
    select(screen, "skin-a.tar.gz")
    press(session, "green", "ok")
    with open(VOTED, "rb") as f:
        assert f.read() == held + b"101,"
    enigma.mainloop.advance(6000)
    assert screen["key_red"].visible and not screen["key_green"].visible
    assert press(session, "green").text == "Only can vote one time!"
    # a new screen reads the file the same way
    session2 = type(session)()
    kvz.main(session2)
    again = session2.current_dialog
    select(again, "skin-a.tar.gz")
    entry = again["listaA"].list[again["listaA"].getSelectionIndex()]
    assert "bred-fs8.png" in [os.path.basename(e.args["png"].path) for e in entry[1:] if "png" in e.args]
    assert press(session2, "green").text == "Only can vote one time!"
    assert len(vote_queries(server)) == 1


@pytest.mark.parametrize("reply", [None, ""])              # refused, or accepted with no text
def test_vote_failed_records_nothing(kvz, server, catalogue, browser, reply):
    session, screen = browser
    catalogue.vote = reply
    select(screen, "skin-a.tar.gz")
    box = press(session, "green", "ok")
    assert (box.text, box.type, box.timeout, box.title) == (
        "Unable to send request!\nTry again later.", box.TYPE_ERROR, -1, "veltro Downloads")
    assert screen.votados == "" and not os.path.exists(VOTED) and row(screen, "skin-a.tar.gz")[6] == "5"
    enigma.mainloop.advance(60000)
    assert session.current_dialog is box                  # stays until dismissed
    press(session, "ok")
    assert press(session, "green").type == box.TYPE_YESNO  # green asks again


def test_vote_kept_on_screen_when_file_cannot_be_written(kvz, serve_catalogue):
    os.mkdir(VOTED)                                        # no file can take its place
    from StartEnigma import Session
    from test_keys_browser import pages, search
    serve_catalogue(pages(), search)
    session = Session()
    kvz.main(session)
    screen = session.current_dialog
    select(screen, "skin-a.tar.gz")
    thanks = press(session, "green", "ok")
    assert thanks.text.startswith("Like - Skin A | Skins\n") and screen.votados == "101,"
    assert os.path.isdir(VOTED) and row(screen, "skin-a.tar.gz")[6] == "6"
    enigma.mainloop.advance(6000)
    assert press(session, "green").text == "Only can vote one time!"


@pytest.mark.parametrize("votados,name,asks", [
    ("101,", "skin-a.tar.gz", False),
    ("1101,", "skin-a.tar.gz", True),                      # another id that ends alike
    ("", "<Categories>", None),                            # no file row: nothing at all
    ("", "<Enigma2 downloads>", None),
])
def test_vote_question_depends_on_row_and_votes(browser, votados, name, asks):
    session, screen = browser
    screen.votados = votados
    select(screen, name)
    top = press(session, "green")
    if asks is None:
        assert top is screen
    else:
        assert (top.type == top.TYPE_YESNO) == asks
        assert (top.text == "Only can vote one time!") == (not asks)


def test_vote_answer_no_changes_nothing(server, browser):
    session, screen = browser
    select(screen, "skin-a.tar.gz")
    top = press(session, "green", "down", "ok")
    assert top is screen and screen.votados == "" and vote_queries(server) == []


# ---- details screen answers ----

@pytest.mark.parametrize("key,opens", [("red", None), ("back", None), ("green", "question")])
def test_details_answers(kvz, browser, key, opens):
    session, screen = browser
    select(screen, "skin-a.tar.gz")
    details = press(session, "ok")
    assert type(details) is kvz.InfoArchivo
    top = press(session, key)
    if opens is None:
        assert top is screen
    else:
        assert top.type == top.TYPE_YESNO and "[Skin A | Skins]" in top.text


def test_details_green_on_voted_entry_gives_one_vote_box(kvz, browser):
    session, screen = browser
    screen.votados = "101,"
    select(screen, "skin-a.tar.gz")
    press(session, "ok")
    assert press(session, "green").text == "Only can vote one time!"


def test_key_info_before_any_page_opens_nothing(kvz, browser):
    session, screen = browser
    screen.modoarchivo = False
    select(screen, "skin-a.tar.gz")
    assert press(session, "ok") is screen


# ---- news ----

class News:
    """The update list: `fail` first replies fail, then the news with `stamp` (None: no stamp)."""

    def __init__(self, stamp=SERVER_STAMP, fail=0):
        self.stamp, self.fail, self.calls = stamp, fail, 0

    def __call__(self, query):
        self.calls += 1
        if self.calls <= self.fail:
            return Reply("", status=503)
        stamp = ".lastupdate[*%s*]" % self.stamp if self.stamp else ""
        return Reply("The news text" + stamp + "\n[*ok*]")


@pytest.fixture
def news_browser(kvz, server, catalogue):
    """Opens the browser with the news served as given; gives the session, screen and listener calls."""
    from StartEnigma import Session
    told = []
    kvz.updates_event.append(told.append)

    def open_(news, stored=None):
        server.route("updates.php", news)
        if stored is not None:
            write(STAMP_FILE, stored)
        session = Session()
        kvz.main(session)
        return session, kvz.globalsession, told
    return open_


def now_stamp():
    return time.strftime("%d-%m-%Y %H:%M:%S")


@pytest.mark.parametrize("stored,viewer,kept", [
    ("01-06-2024 00:00:00", True, SERVER_STAMP),           # the server lists something newer
    (SERVER_STAMP, False, SERVER_STAMP),                   # seen already
    ("06-06-2024 00:00:00", False, SERVER_STAMP),          # older than seen: stored all the same
])
def test_news_open_by_themselves_only_when_newer(kvz, news_browser, stored, viewer, kept):
    session, screen, told = news_browser(News(), stored)
    top = session.current_dialog
    assert (type(top) is kvz.InfoArchivo2) == viewer and screen.infomostrado
    assert read(STAMP_FILE) == kept and told == [False] and kvz.actualizarTXT is None


def test_news_viewer_shows_the_text(kvz, news_browser):
    session, screen, _ = news_browser(News(), "01-06-2024 00:00:00")
    viewer = session.current_dialog
    assert type(viewer) is kvz.InfoArchivo2
    assert viewer["respuesta"].getText().startswith("The news text")


def test_blue_forces_the_news(kvz, news_browser):
    session, screen, told = news_browser(News(), SERVER_STAMP)
    assert session.current_dialog is screen
    assert type(press(session, "blue")) is kvz.InfoArchivo2 and told == [False, False]


@pytest.mark.parametrize("stamp", [SERVER_STAMP, None])
def test_first_run_stores_current_time_and_shows_nothing(kvz, news_browser, stamp):
    session, screen, _ = news_browser(News(stamp))
    assert session.current_dialog is screen
    stored = read(STAMP_FILE)
    assert re.fullmatch(r"\d\d-\d\d-\d{4} \d\d:\d\d:\d\d", stored) and stored != SERVER_STAMP
    assert abs(time.mktime(time.strptime(stored, "%d-%m-%Y %H:%M:%S")) - time.time()) < 60


def test_reply_without_stamp_stores_current_time(kvz, news_browser):
    session, screen, _ = news_browser(News(None), SERVER_STAMP)
    assert session.current_dialog is screen and read(STAMP_FILE) != SERVER_STAMP
    assert abs(time.mktime(time.strptime(read(STAMP_FILE), "%d-%m-%Y %H:%M:%S")) - time.time()) < 60


def test_server_down_silent_on_show_then_box_on_blue(kvz, server, news_browser):
    session, screen, told = news_browser(Reply("", status=503), SERVER_STAMP)
    assert session.current_dialog is screen and not screen.infomostrado
    assert len(server.queries("updates.php")) == 6 and read(STAMP_FILE) == SERVER_STAMP and told == []
    screen.hide()
    screen.show()                                          # shown again: three new attempts
    assert len(server.queries("updates.php")) == 12
    box = press(session, "blue")
    assert box.text == ("URL Request error. Check internet conection.\nIt is also possible that the download "
                        "server is down, or that we are performing maintenance tasks.")
    assert (box.type, box.timeout, box.title) == (box.TYPE_ERROR, -1, "veltro Downloads")
    assert len(server.queries("updates.php")) == 18 and not screen.infomostrado


def test_news_second_attempt_succeeds_after_four_requests(kvz, server, news_browser):
    # the two requests of one attempt: the first fails with it, so attempt 1 fails, attempt 2 works
    session, screen, _ = news_browser(News(fail=2), "01-06-2024 00:00:00")
    assert len(server.queries("updates.php")) == 4
    assert type(session.current_dialog) is kvz.InfoArchivo2 and read(STAMP_FILE) == SERVER_STAMP
    screen.hide()
    screen.show()                                          # fetched once: no more requests
    assert len(server.queries("updates.php")) == 4


def test_each_return_to_the_browser_fetches_the_news_until_they_come(kvz, server, news_browser):
    """The browser is shown again on every return from a dialog: while no news request has
    worked, each return makes three new attempts, silently; the one that works opens the news,
    newer than the stored stamp, and later returns ask nothing."""
    def asked():
        return len(server.queries("updates.php"))
    session, screen, told = news_browser(News(fail=12), "01-06-2024 00:00:00")   # the show and a return fail
    assert session.current_dialog is screen and asked() == 6
    select(screen, "skin-a.tar.gz")
    assert type(press(session, "ok")) is kvz.InfoArchivo and asked() == 6
    assert press(session, "back") is screen and asked() == 12
    assert not screen.infomostrado and told == [] and read(STAMP_FILE) == "01-06-2024 00:00:00"
    viewer = press(session, "ok", "back")
    assert type(viewer) is kvz.InfoArchivo2 and screen.infomostrado and asked() == 14
    assert read(STAMP_FILE) == SERVER_STAMP and told == [False]
    assert press(session, "back", "ok", "back") is screen and asked() == 14
