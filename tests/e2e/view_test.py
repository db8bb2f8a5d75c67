"""The text view and Find in a real terminal: a 60,000-line file to its last line
and back, word wrap, Find with two terms and a whole word, Find next, ESC at the
prompt, and a dBASE table one record per screen."""
import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import open_file  # noqa: E402


def dbf(fields, records):
    """A dBASE III table: fields as (name, type, length), records as byte strings
    with their deletion flag."""
    size = 1 + sum(f[2] for f in fields)
    header = struct.pack("<B3BIHH20x", 3, 124, 5, 6, len(records), 32 * len(fields) + 33, size)
    for name, kind, length in fields:
        header += struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), length, 0)
    return header + b"\r" + b"".join(records) + b"\x1a"


class View(unittest.TestCase):
    def start(self, name, content):
        return open_file(self, name, content, "drover-view-")

    def window(self, t):
        return [line[1:79] for line in t.lines()[1:23]]

    def expect_bottom(self, t, bottom):
        """Waits until the window shows the lines that end with line `bottom`."""
        t.wait_for("line %d " % bottom, row=23)
        for i, row in enumerate(self.window(t)):
            self.assertEqual(row.rstrip(), "line %d" % (bottom - 21 + i))

    def test_a_60000_line_file_to_its_last_line_and_back(self):
        # The program empties the keyboard buffer before each event, as its BIOS
        # original did: keys go in one at a time, each after the screen it follows.
        text = b"".join(b"line %d\r\n" % i for i in range(1, 60001))
        t = self.start("big.txt", text)
        self.expect_bottom(t, 22)
        bottom = 22
        # Pages and lines across several block boundaries (a block holds about 680
        # of these lines), down and back up.
        for key, step, count in (("PageDown", 22, 64), ("Down", 1, 10), ("Up", 1, 10), ("PageUp", 22, 63)):
            for _ in range(count):
                t.send_keys(key)
                bottom += step if key in ("PageDown", "Down") else -step
                self.expect_bottom(t, bottom)
        t.send_keys("End")
        self.expect_bottom(t, 60000)
        t.wait_for("100%", row=25)
        t.send_keys("Down")  # nothing below the last line
        t.send_keys("Up")
        self.expect_bottom(t, 59999)
        bottom = 59999
        for key, step, count in (("PageUp", 22, 64), ("Up", 1, 10), ("Down", 1, 10), ("PageDown", 22, 64)):
            for _ in range(count):
                t.send_keys(key)
                bottom = min(bottom + step if key in ("PageDown", "Down") else bottom - step, 60000)
                self.expect_bottom(t, bottom)
        t.send_keys("Home")
        self.expect_bottom(t, 22)
        t.send_keys("C-q")
        t.wait_exit()

    def test_word_wrap_toggles_with_backspace(self):
        line = b"word " * 30
        t = self.start("wrap.txt", line + b"\r\nnext\r\n")
        t.wait_for("next", row=3)
        t.send_keys("BSpace")
        t.wait_for("WW", row=25)
        t.wait_for("next", row=4)
        self.assertEqual(t.lines()[1][1:79].rstrip(), ("word " * 15).rstrip())
        t.send_keys("BSpace")
        t.wait_for("next", row=3)
        self.assertNotIn("WW", t.lines()[24])

    def highlighted(self, t, row):
        """Columns (1-based) of the row drawn like the status line."""
        cells = t.cells()
        status = cells.buffer[24][0]
        line = cells.buffer[row - 1]
        return [c + 1 for c in range(1, 79) if line[c].bg == status.bg and line[c].fg == status.fg]

    def test_find_terms_whole_words_and_find_next(self):
        lines = [b"nothing here"] * 30 + [b"a hot DOG and a cat"] + [b"filler"] * 40 + \
                [b"abcd abc.x (abc) end"] + [b"tail"] * 30
        t = self.start("pets.txt", b"\r\n".join(lines) + b"\r\n")
        t.send_keys("C-f")
        t.wait_for(" Find:", row=25)
        t.send_text("cat, dog")
        t.send_keys("Enter")
        t.wait_for("a hot DOG and a cat", row=2)
        t.wait_for("Menu", row=25)
        # The terms are tried in their order: CAT first, wherever it is on the row.
        self.assertEqual(self.highlighted(t, 2), [18, 19, 20])
        t.send_keys("Tab")  # next: no CAT after it, so DOG from the row's start
        t.wait_until(lambda: self.highlighted(t, 2) == [8, 9, 10], "DOG highlighted")
        # A whole word: neither abcd nor abc.x
        t.send_keys("C-f")
        t.wait_for(" Find: cat, dog", row=25)
        t.send_keys("End")
        for _ in range(8):
            t.send_keys("BSpace")
        t.wait_until(lambda: t.lines()[24].rstrip() == " Find:", "an empty field")
        t.send_text("<<abc>>")
        t.send_keys("Enter")
        t.wait_for("abcd abc.x (abc) end", row=2)
        t.wait_until(lambda: self.highlighted(t, 2) == [14, 15, 16], "(abc) highlighted")
        # ESC at the prompt: the text and the view stay as they were.
        before = self.window(t)
        t.send_keys("C-f")
        t.wait_for(" Find:", row=25)
        t.send_text("zzz")
        t.send_keys("Escape")
        t.wait_for("Menu", row=25)
        self.assertEqual(self.window(t), before)
        t.send_keys("Tab")  # the kept text finds nothing more: the message, then back
        t.wait_for(" Match Not Found", row=25)
        t.send_keys("Escape")
        t.wait_for("Menu", row=25)
        t.wait_for("tail", row=23)

    def test_find_far_into_a_large_file_and_again_from_the_top(self):
        # 1.4 MB: the search reads the file in several large reads between the matches.
        marks = {40000: b"line 40000 the NEEDLE one", 90000: b"line 90000 a needle two"}
        text = b"".join(marks.get(i, b"line %d" % i) + b"\r\n" for i in range(1, 100001))
        t = self.start("far.txt", text)
        self.expect_bottom(t, 22)
        t.send_keys("PageDown")
        self.expect_bottom(t, 44)
        t.send_keys("C-f")
        t.wait_for(" Find:", row=25)
        t.send_text("needle")
        t.send_keys("Enter")
        t.wait_for("line 40000 the NEEDLE one", row=2)
        t.wait_for("Menu", row=25)
        self.assertEqual(self.window(t)[1].rstrip(), "line 40001")
        self.assertEqual(self.highlighted(t, 2), [17, 18, 19, 20, 21, 22])
        t.send_keys("Tab")
        t.wait_for("line 90000 a needle two", row=2)
        t.wait_until(lambda: self.highlighted(t, 2) == [15, 16, 17, 18, 19, 20], "needle two highlighted")
        t.send_keys("Tab")  # no more: the message, then the file's last window
        t.wait_for(" Match Not Found", row=25)
        t.send_keys("Escape")
        self.expect_bottom(t, 100000)
        t.send_keys("Home")  # from the top again, after the message
        self.expect_bottom(t, 22)
        t.send_keys("Tab")
        t.wait_for("line 40000 the NEEDLE one", row=2)

    def test_dbase_table_one_record_per_screen(self):
        table = dbf([("NAME", "C", 10), ("CITY", "C", 8)],
                     [b" Alice     Paris   ", b"*Bob       Oslo    ", b" Carol     Rome    "])
        t = self.start("people.dbf", table)
        t.wait_for("NAME      : Alice", row=2)
        t.wait_for("CITY      : Paris", row=3)
        self.assertTrue(t.lines()[0].endswith(" 1/3 ┐"), t.lines()[0])
        t.send_keys("PageDown")
        t.wait_for("NAME      : Bob", row=2)
        self.assertTrue(t.lines()[0].endswith(" [DELETED] 2/3 ┐"), t.lines()[0])
        t.send_keys("End")
        t.wait_for("NAME      : Carol", row=2)
        t.wait_for("3/3", row=1)
        t.send_keys("PageDown")  # the last record stays
        t.send_keys("PageUp")
        t.wait_for("NAME      : Bob", row=2)
        t.send_keys("Home")
        t.wait_for("NAME      : Alice", row=2)
        t.wait_for(" 1/3 ", row=1)


if __name__ == "__main__":
    unittest.main()
