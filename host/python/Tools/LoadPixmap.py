import os


class Pixmap:
    def __init__(self, path):
        self.path = path


def LoadPixmap(path=None, cached=False, **kwargs):
    path = path or kwargs.get("path")
    return Pixmap(path) if path and os.path.isfile(path) else None
