from enigma import eListboxPythonMultiContent


def MultiContentEntryText(pos=(0, 0), size=(0, 0), font=0, flags=0, text="", color=None, **kw):
    return (eListboxPythonMultiContent.TYPE_TEXT, pos[0], pos[1], size[0], size[1], font, flags, text, color)


def MultiContentEntryPixmapAlphaBlend(pos=(0, 0), size=(0, 0), png=None, flags=0, **kw):
    return (eListboxPythonMultiContent.TYPE_PIXMAP_ALPHABLEND, pos[0], pos[1], size[0], size[1], png, flags)
