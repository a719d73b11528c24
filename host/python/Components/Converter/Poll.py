from enigma import eTimer


class Poll:
    """Reports a poll change every `poll_interval` ms while `poll_enabled` is on."""

    def __init__(self):
        self.__timer = eTimer()
        self.__timer.callback.append(self.poll)
        self.__interval = 1000
        self.__enabled = False
        self.polls = 0

    def __setInterval(self, interval):
        self.__interval = int(interval)
        if self.__enabled:
            self.__timer.start(self.__interval)

    def __setEnabled(self, enabled):
        self.__enabled = bool(enabled)
        if self.__enabled:
            self.__timer.start(self.__interval)
        else:
            self.__timer.stop()

    poll_interval = property(lambda self: self.__interval, __setInterval)
    poll_enabled = property(lambda self: self.__enabled, __setEnabled)

    def poll(self):
        self.polls += 1
        self.changed((self.CHANGED_POLL,))

    def doSuspend(self, suspended):
        if self.__enabled:
            if suspended:
                self.__timer.stop()
            else:
                self.poll()
                self.__timer.start(self.__interval)
