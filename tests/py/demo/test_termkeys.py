"""Terminal keys read in whatever pieces the terminal delivers them."""
import os
import sys

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "tools", "demo"))
from termkeys import ESC_WAIT, PARTIAL_WAIT, KeyReader  # noqa: E402

# (reads as (bytes, second read at), the moment the reader is asked what waited, the keys given)
CASES = [
    ([(b"\x1b[", 0), (b"B\x1b[A", 0.01)], 0.02, ["\x1b[B", "\x1b[A"]),              # split after ESC [
    ([(b"x\x1b", 0), (b"[B", 0.01)], 0.02, ["x", "\x1b[B"]),                          # split after ESC
    ([(b"\x1bO", 0), (b"B", 0.01)], 0.02, ["\x1bOB"]),
    ([(b"\x1b[1;5", 0), (b"A", 0.2)], 0.3, ["\x1b[1;5A"]),                          # parameters, then the end
    ([(b"\x1b", 0)], ESC_WAIT / 2, []),                                              # too soon to tell
    ([(b"\x1b", 0)], ESC_WAIT, ["\x1b"]),                                            # a lone ESC: Esc
    ([(b"\x1b\x1b", 0)], ESC_WAIT, ["\x1b", "\x1b"]),
    ([(b"\x1b[1;", 0)], PARTIAL_WAIT, []),                                          # never ended: dropped
    ([(b"\x1b[1;", 0), (b"x", PARTIAL_WAIT + 0.1)], PARTIAL_WAIT + 0.2, ["x"]),
    ([(b"\xc3", 0), (b"\xa9", 0.01)], 0.02, ["\u00e9"]),                              # a letter split in two
]


@pytest.mark.parametrize("reads,asked,keys", CASES)
def test_a_key_split_over_reads_is_one_key(reads, asked, keys):
    reader, got = KeyReader(), []
    for data, at in reads:
        got += reader.expire(at)
        got += reader.feed(data, at)
    got += reader.expire(asked)
    assert got == keys
