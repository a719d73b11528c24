import pytest


@pytest.fixture
def open_browser(kvz):
    """Opens the browser through `main` with a new session; gives (session, screen on top)."""
    def open_():
        from StartEnigma import Session
        session = Session()
        assert kvz.main(session) is None
        return session, session.current_dialog
    return open_
