"""Moving through a directory list longer than its window in a real terminal: pages,
ends, the arrows and the scroll areas around the list, a click on an entry and a
double click that views the file."""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program  # noqa: E402

DROVER = program("drover")


class DirectoryListMoves(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="drover-moves-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.prog = os.path.join(self.root, "prog")
        os.mkdir(self.prog)
        shutil.copy2(DROVER, os.path.join(self.prog, "drover"))
        self.docs = os.path.join(self.root, "docs")
        os.mkdir(self.docs)
        # ".." and 40 files: 41 entries in a window of 17 rows.
        for i in range(1, 41):
            with open(os.path.join(self.docs, "f%02d.txt" % i), "wb") as f:
                f.write(b"file %d\r\n" % i)

    def state(self, t):
        """(top entry's name, highlighted row of the window 1-17)."""
        rows = t.cells().buffer
        lit = [i - 2 for i in range(3, 20) if rows[i][63].bg == "cyan"]
        return t.lines()[3][62:66].strip(), (lit[0] if lit else 0)

    def expect(self, t, top, row):
        t.wait_until(lambda: self.state(t) == (top, row),
                     "top %s, highlight on row %d (now %r)" % (top, row, self.state(t)))

    def test_keys_clicks_and_scroll_areas(self):
        t = Terminal([os.path.join(self.prog, "drover")], cwd=self.docs)
        self.addCleanup(t.close)
        t.wait_for(" Press ENTER To Select File", row=25)
        self.expect(t, "..", 1)
        # A page is 17 entries; the last page stops at the last entry.
        for key, top, row in (("PageDown", "f17", 1), ("PageDown", "f24", 1), ("End", "f24", 17),
                              ("PageUp", "f07", 17), ("Home", "..", 1), ("PageUp", "..", 1),
                              ("Down", "..", 2), ("Up", "..", 1), ("Up", "..", 1)):
            t.send_keys(key)
            self.expect(t, top, row)
        # A click on an entry highlights it; the arrows and the areas above and
        # below the box move one entry.
        t.past_double_click_time()
        for (r, c), top, row in (((10, 65), "..", 7), ((20, 76), "..", 8), ((4, 76), "..", 7),
                                 ((22, 70), "..", 8), ((2, 70), "..", 7)):
            t.click(r, c)
            self.expect(t, top, row)
        t.send_keys("End")
        self.expect(t, "f24", 17)
        t.click(22, 70)                          # past the last entry: nothing moves
        self.expect(t, "f24", 17)
        t.send_keys("Home")
        self.expect(t, "..", 1)
        # A double click on f04 views it (the click past the last entry started the
        # list again).
        t.past_double_click_time()
        t.double_click(8, 65)
        t.wait_for("file 4", row=2)
        t.wait_for("f04.txt", row=25)
        t.send_keys("Escape")
        self.expect(t, "..", 5)
        t.send_keys("C-q")
        t.wait_exit()


if __name__ == "__main__":
    unittest.main()
