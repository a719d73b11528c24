"""Stand-in of the makers' updates source that skins show: built with the session, it keeps
what it was built with and shows nothing of its own."""


class velUpdates:
    def __init__(self, session=None):
        self.session = session
        self.downstream_elements = []
