from Components.Element import Element


class Converter(Element):
    """Base of the skin converters; the skin gives the text of its <convert> element."""

    def __init__(self, arguments):
        Element.__init__(self)
        self.converter_arguments = arguments
