from Components.Element import Element


class Source(Element):
    """An upstream element; tests give it whatever attributes its converters read."""

    def __init__(self, **attributes):
        Element.__init__(self)
        for name, value in attributes.items():
            setattr(self, name, value)
