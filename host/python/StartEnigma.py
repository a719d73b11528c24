"""Stand-in of the host's GUI session: opens screens over one another and closes them.

Opening a screen lays it out from its skin (XML): a malformed skin fails the open; a skin
widget without a component, and a component that no skin widget names, are skin errors,
printed and kept in `skin_errors` as (screen class, problem, name), and the open goes on.
Closing is delayed to the next turn of the main loop, as on the receiver; a closed screen
never acts again (see enigma._check_alive). As on the receiver, the top screen is hidden while
another one lies over it and shown again when that one closes (its show hooks run again), when
it was shown, or due to be shown, as it was covered."""
import xml.etree.ElementTree as ET

import enigma
from Components.GUIComponent import GUIComponent


def _skin_size(text):
    try:
        w, h = (int(v) for v in (text or "").split(","))
        return enigma.eSize(w, h)
    except ValueError:
        return enigma.eSize()


class Session:
    def __init__(self):
        self.dialog_stack = []      # [screen, callback], the current one last
        self.closed = []            # (screen, return values) in the order they closed
        self.skin_errors = []
        self.screen = {}            # global sources that skins may name, by name
        self._show_on_top = {}      # id of a screen -> whether it shows when it is on top again

    @property
    def current_dialog(self):
        return self.dialog_stack[-1][0] if self.dialog_stack else None

    def open(self, screen_class, *args, **kwargs):
        return self._open(None, screen_class, args, kwargs)

    def openWithCallback(self, callback, screen_class, *args, **kwargs):
        return self._open(callback, screen_class, args, kwargs)

    def _open(self, callback, screen_class, args, kwargs):
        screen = screen_class(self, *args, **kwargs)
        self._apply_skin(screen)
        self._cover()
        entry = [screen, callback]
        self.dialog_stack.append(entry)
        self._show_on_top[id(screen)] = True
        self._open_summary(screen)
        for fn in list(screen.onLayoutFinish):
            fn()
        # A layout hook may have opened another screen over this one: it shows on its return.
        if self.current_dialog is screen:
            self._uncover(screen)
        return screen

    def _cover(self):
        """Hides the top screen, as another one opens over it."""
        below = self.current_dialog
        if below is not None:
            self._show_on_top[id(below)] = below.shown or self._show_on_top.get(id(below), False)
            below.hide()

    def _uncover(self, screen):
        """Shows a screen that is on top again, when it showed (or was to show) as it was covered."""
        if self._show_on_top.pop(id(screen), False):
            screen.show()

    def _open_summary(self, screen):
        """The front-display screen: the class that the screen's createSummary names, built
        with the session and the screen as its parent."""
        make = getattr(screen, "createSummary", None)
        summary_class = make() if make else None
        screen.summary = summary_class(self, screen) if summary_class is not None else None

    def _apply_skin(self, screen):
        skin = getattr(screen, "skin", None)
        if not skin:
            return
        root = ET.fromstring(skin)
        named = [w.get("name") for w in root.iter("widget") if w.get("name")]
        components = [k for k, v in screen.items() if isinstance(v, GUIComponent)]
        kind = type(screen).__name__
        for name in named:
            if name not in screen or not isinstance(screen[name], GUIComponent):
                self._skin_error(kind, "widget without component", name)
        for w in root.iter("widget"):
            if w.get("name") in screen and isinstance(screen[w.get("name")], GUIComponent):
                screen[w.get("name")].instance = enigma.eWidget(_skin_size(w.get("size")))
        for name in components:
            if name not in named:
                self._skin_error(kind, "component not in skin", name)
        # A source widget names a source of the screen, or one of the session's global sources.
        for w in root.iter("widget"):
            src = w.get("source")
            if src is None:
                continue
            if src.startswith("session."):
                if src[len("session."):] not in self.screen:
                    self._skin_error(kind, "global source missing", src)
            elif src not in screen or isinstance(screen[src], GUIComponent):
                self._skin_error(kind, "source without component", src)

    def _skin_error(self, kind, problem, name):
        print("[Skin] %s: %s: %s" % (kind, problem, name))
        self.skin_errors.append((kind, problem, name))

    def press(self, key):
        """One remote-control key on the top screen, then one turn of the main loop (so a close
        it caused has happened). Returns whether a key map of that screen took the key."""
        from Components.ActionMap import dispatch
        screen = self.current_dialog
        taken = dispatch(screen, key) if screen is not None else False
        enigma.mainloop.idle()
        return taken

    def close(self, screen, *retval):
        # As on the receiver, only the top screen may close: closing one that lies below
        # another, or one that is gone, is a fault of the caller.
        if screen is not self.current_dialog:
            raise AssertionError("close of %s, which is not the top screen" % type(screen).__name__)
        enigma.mainloop.call_soon(self._closed, screen, retval)

    def _closed(self, screen, retval):
        for i, (s, callback) in enumerate(self.dialog_stack):
            if s is screen:
                was_top = i == len(self.dialog_stack) - 1
                del self.dialog_stack[i]
                break
        else:
            return
        self._show_on_top.pop(id(screen), None)
        screen.hide()
        for fn in list(screen.onClose):
            fn()
        screen._closed = True
        if getattr(screen, "summary", None) is not None:
            screen.summary._closed = True
        self.closed.append((screen, retval))
        if was_top and self.current_dialog is not None:
            self._uncover(self.current_dialog)
        if callback is not None:
            enigma._call_back([callback], *retval, what="answer of a dialog")
