"""Stand-in of the host's notification queue: screens queued by id and opened with the session.

The host opens what is pending on the next turn of the main loop once a session is there
(`session`), or when `deliver(session)` is called. Adding never replaces anything, not even an
entry of the same id: that is the job of `RemovePopup`. A test makes queueing fail by setting
`fail` to an exception."""
import enigma

pending = []        # [id, screen class, args, kwargs], oldest first
shown = []          # (id, screen) opened from the queue
session = None
fail = None


def AddNotificationWithID(id, screen, *args, **kwargs):
    if fail is not None:
        raise fail
    pending.append([id, screen, args, kwargs])
    enigma.mainloop.call_soon(deliver)


def AddNotification(screen, *args, **kwargs):
    AddNotificationWithID(None, screen, *args, **kwargs)


def RemovePopup(id):
    """Drops what is pending under `id` and closes a screen of that id that is open."""
    pending[:] = [p for p in pending if p[0] != id]
    for nid, screen in list(shown):
        if nid == id:
            shown.remove((nid, screen))
            if screen.session is not None and screen.session.current_dialog is screen:
                screen.close()


def deliver(to=None):
    target = to or session
    if target is None:
        return
    while pending:
        id, screen_class, args, kwargs = pending.pop(0)
        shown.append((id, target.open(screen_class, *args, **kwargs)))


def _reset():
    global session, fail
    pending.clear()
    shown.clear()
    session = fail = None
