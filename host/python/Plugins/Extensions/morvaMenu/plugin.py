"""Stand-in of the makers' menu plug-in: the HD switch and its size and font helpers."""

HD = True           # tests switch it before importing a module that picks its skins


def esHD():
    return HD


def fhd(size, factor=1.5):
    return int(size * factor) if HD else size


def fontHD(name):
    return name + "HD" if HD else name
