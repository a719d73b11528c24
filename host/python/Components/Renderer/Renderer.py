"""Stand-in of the host's renderers and of the part of its skin engine that builds a widget
from a <widget source=... render=...> element with its <convert> chain."""
import importlib
import xml.etree.ElementTree as ET

from Components.Element import Element


class Renderer(Element):
    """Shows the `text` (and `value`) of its source; keeps every text it was given."""

    def __init__(self):
        Element.__init__(self)
        self.texts = []
        self.values = []

    def changed(self, what):
        self.text = self.source.text
        self.texts.append(self.text)
        self.values.append(getattr(self.source, "value", None))


def loadConverter(name):
    """The skin engine finds a converter class by its type name, in the converter folder."""
    return getattr(importlib.import_module("Components.Converter." + name), name)


def applyWidget(widget_xml, sources):
    """Builds the chain of one skin widget element; gives (renderer, [converters])."""
    node = ET.fromstring(widget_xml)
    upstream = sources[node.get("source")]
    converters = []
    for conv in node.findall("convert"):
        c = loadConverter(conv.get("type"))(conv.text or "")
        c.connect(upstream)
        converters.append(c)
        upstream = c
    renderer = Renderer()
    renderer.connect(upstream)
    return renderer, converters
