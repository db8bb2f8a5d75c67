"""The view in a terminal larger than 80x25 and across resizes: the frame spans the
whole window, the text fills it and pages by its height, word wrap breaks at its
width, Find highlights inside it, the help window is taller; a resize while viewing
lays the view out again at once with the same top line, and back at 80x25 the screen
is what it was."""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program  # noqa: E402

DROVER = program("drover")
NUMBERED = b"".join(b"line %d\r\n" % i for i in range(1, 3001))


class WholeTerminalView(unittest.TestCase):
    def start(self, name, content, rows=25, cols=80):
        folder = tempfile.mkdtemp(prefix="drover-whole-")
        self.addCleanup(shutil.rmtree, folder, True)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(content)
        t = Terminal([DROVER, name], cwd=folder, rows=rows, cols=cols)
        self.addCleanup(t.close)
        t.wait_for("Menu", row=rows)
        return t

    def expect_view(self, t, rows, cols, top):
        """Waits for the frame across the whole terminal, the window's rows from line
        `top`, and the bar on the last row with Menu and Col: in their places."""
        want = ["┌" + "─" * (cols - 2) + "┐"]
        want += ["│" + ("line %d" % (top + i)).ljust(cols - 2) + "│" for i in range(rows - 3)]
        want += ["└" + "─" * (cols - 2) + "┘"]

        def shown():
            lines = t.lines()
            return (len(lines) == rows and lines[:rows - 1] == want and
                    lines[rows - 1][26:30] == "Menu" and lines[rows - 1][cols - 16:cols - 11] == "Col:1")
        t.wait_until(shown, "the view from line %d at %dx%d" % (top, cols, rows))

    def test_a_wider_bar_names_the_file_on_disk_shown_by_its_alias(self):
        name = "Release notes of the spring version.txt"
        t = self.start(name, NUMBERED, rows=40, cols=120)
        bar = t.lines()[39]
        alias = bar[1:14].strip()
        self.assertIn("~", alias)
        self.assertEqual(bar[59:59 + len(name)], name, bar)
        t.resize(25, 80)
        t.wait_until(lambda: len(t.lines()) == 25 and "Menu" in t.lines()[24], "the bar at 80x25")
        self.assertNotIn("Release", t.lines()[24])
        self.assertIn(alias, t.lines()[24])

    def test_the_view_fills_a_120x40_terminal(self):
        t = self.start("big.txt", NUMBERED, rows=40, cols=120)
        self.expect_view(t, 40, 120, 1)
        t.send_keys("PageDown")
        self.expect_view(t, 40, 120, 38)
        t.send_keys("PageDown")
        self.expect_view(t, 40, 120, 75)
        t.send_keys("PageUp")
        self.expect_view(t, 40, 120, 38)
        # Find: the row found is on top of the window, the term drawn like the bar.
        t.send_keys("C-f")
        t.wait_for(" Find:", row=40)
        t.send_text("line 300")
        t.send_keys("Enter")
        t.wait_for("line 300 ", row=2)
        t.wait_for("Menu", row=40)
        cells = t.cells()
        bar = cells.buffer[39][0]
        lit = [c + 1 for c in range(1, 119)
               if cells.buffer[1][c].bg == bar.bg and cells.buffer[1][c].fg == bar.fg]
        self.assertEqual(lit, list(range(2, 10)))
        t.send_keys("C-q")
        t.wait_exit()

    def test_word_wrap_breaks_at_the_window_width(self):
        t = self.start("wrap.txt", b"word " * 50 + b"\r\nnext\r\n", rows=40, cols=120)
        t.send_keys("BSpace")
        t.wait_for("next", row=5)
        lines = t.lines()
        self.assertEqual(lines[1][1:119], ("word " * 23).ljust(118))
        self.assertEqual(lines[2][1:119], ("word " * 23).ljust(118))
        self.assertEqual(lines[3][1:119].rstrip(), ("word " * 4).rstrip())
        self.assertIn("WW", lines[39])
        # Narrower: the rows are made again at the new width.
        t.resize(25, 80)
        t.wait_for("next", row=6)
        self.assertEqual(t.lines()[1][1:79], ("word " * 15).ljust(78))
        t.send_keys("C-q")
        t.wait_exit()

    def test_resizes_while_viewing_keep_the_top_line(self):
        t = self.start("big.txt", NUMBERED)
        t.send_keys("PageDown")
        self.expect_view(t, 25, 80, 23)
        before = t.lines()
        for rows, cols in ((40, 120), (30, 100), (25, 80)):
            t.resize(rows, cols)
            self.expect_view(t, rows, cols, 23)
        self.assertEqual(t.lines(), before)
        # Paging after a resize goes by the new height.
        t.resize(40, 120)
        self.expect_view(t, 40, 120, 23)
        t.send_keys("PageDown")
        self.expect_view(t, 40, 120, 60)
        # To the directory list and back: the file opens again at the full size.
        t.send_keys("Escape")
        t.wait_for("Press ENTER To Select File")
        t.send_keys("End")
        t.send_keys("Enter")
        self.expect_view(t, 40, 120, 1)
        t.send_keys("C-q")
        t.wait_exit()

    def test_help_is_taller_in_a_larger_terminal(self):
        t = self.start("big.txt", NUMBERED, rows=40, cols=120)
        t.send_keys("F1")
        t.wait_for("DeskROVER Help")
        lines = t.lines()
        top = next(i for i, l in enumerate(lines) if "DeskROVER Help" in l)
        bottom = max(i for i, l in enumerate(lines) if "╚" in l)
        self.assertGreater(bottom - top, 25)
        left = lines[top].index("╔")
        right = lines[top].index("╗")
        self.assertLess(abs(left - (119 - right)), 2)  # centred
        t.send_keys("Escape")
        self.expect_view(t, 40, 120, 1)
        t.send_keys("C-q")
        t.wait_exit()


if __name__ == "__main__":
    unittest.main()
