"""Stand-in of the makers' updates source that skins show."""


class velUpdates:
    def __init__(self):
        self.downstream_elements = []
