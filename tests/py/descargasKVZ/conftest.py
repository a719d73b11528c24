import pytest

from support import Catalogue


@pytest.fixture
def open_browser(kvz):
    """Opens the browser through `main` with a new session; gives (session, screen on top)."""
    def open_():
        from StartEnigma import Session
        session = Session()
        assert kvz.main(session) is None
        return session, session.current_dialog
    return open_


@pytest.fixture
def serve_catalogue(server):
    """`serve_catalogue(pages, search)` answers the catalogue script with a Catalogue of those pages
    and that search (see support.Catalogue); gives the Catalogue, which a test may change."""
    def serve(pages, search):
        catalogue = Catalogue(pages, search)
        server.route("datosg.php", catalogue)
        return catalogue
    return serve
