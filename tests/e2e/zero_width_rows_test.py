"""Rows of UTF-8 text holding characters a terminal draws in no cell (a zero-width
space, a byte-order mark) or joined emoji, in a real terminal: after sideways moves
each row is drawn as before, in its own cells, the frame's right border in place."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import open_file  # noqa: E402


ROWS = [
    "ab\u200bcd zero width",
    "x\U0001F468\u200d\U0001F469\u200d\U0001F467y family",
    "\u200bstarts with a zero-width space",
    "\ufeffstarts with a byte-order mark",
]


class ZeroWidthRows(unittest.TestCase):
    def test_sideways_moves_keep_every_cell_in_place(self):
        t = open_file(self, "zw.txt", ("\n".join(ROWS * 3) + "\n").encode("utf-8"), "drover-zw-")
        t.wait_for("family", row=3)
        start = t.lines()[1:13]
        for key, col in (("Right", 2), ("Right", 3), ("Left", 2), ("Left", 1)):
            t.send_keys(key)
            t.wait_for("Col:%d " % col, row=25)
        t.wait_until(lambda: t.lines()[1:13] == start, "the rows drawn as at first")
        for line in t.lines()[1:13]:
            self.assertNotIn("\u200b", line)
            self.assertTrue(line.endswith("\u2502"), repr(line))
        t.send_keys("C-q")
        t.wait_exit()


if __name__ == "__main__":
    unittest.main()
