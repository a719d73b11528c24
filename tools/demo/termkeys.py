"""Keys as a terminal sends them: a key's escape sequence may arrive split over two reads, and
a lone ESC is the Esc key only once nothing has followed it for a moment."""
import codecs

ESC_WAIT = 0.1          # seconds after a lone ESC before it counts as the Esc key
PARTIAL_WAIT = 0.5      # seconds an unfinished escape sequence waits for its end
LONGEST = 16            # longer than any key's sequence: not one


def split_keys(text):
    """(keys, rest): the whole keys in `text`, and the start of one that has not ended yet."""
    keys, at = [], 0
    while at < len(text):
        if text[at] != "\x1b":
            keys.append(text[at])
            at += 1
            continue
        if at + 1 == len(text):
            break                                   # ESC alone, for now
        kind = text[at + 1]
        if kind == "[":                             # parameters, then one final character
            end = at + 2
            while end < len(text) and not ("@" <= text[end] <= "~"):
                end += 1
            if end - at > LONGEST:
                keys.append("\x1b")
                at += 1
            elif end == len(text):
                break
            else:
                keys.append(text[at:end + 1])
                at = end + 1
        elif kind == "O":                           # one character follows
            if at + 2 == len(text):
                break
            keys.append(text[at:at + 3])
            at += 3
        else:
            keys.append("\x1b")
            at += 1
    return keys, text[at:]


class KeyReader:
    def __init__(self):
        self._decode = codecs.getincrementaldecoder("utf-8")(errors="replace").decode
        self.pending, self._since = "", None

    def feed(self, data, now):
        """The keys that `data`, read at `now` (seconds), completes."""
        keys, self.pending = split_keys(self.pending + self._decode(data))
        self._since = now if self.pending else None
        return keys

    def wait(self):
        """Seconds the reader waits for the rest of a key; None when nothing waits."""
        if not self.pending:
            return None
        return ESC_WAIT if self.pending == "\x1b" else PARTIAL_WAIT

    def expire(self, now):
        """The keys of what waits when nothing followed in time: a lone ESC is Esc, the start of
        a sequence that never ended is dropped."""
        wait = self.wait()
        if wait is None or now - self._since < wait:
            return []
        rest, self.pending, self._since = self.pending, "", None
        return ["\x1b"] if rest == "\x1b" else []
