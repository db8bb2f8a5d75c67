"""The directory list and the archive list fill a terminal larger than 80x25 and follow
its resizes: wider than 80 columns the list box grows to the left and shows host names
(and the full names of archive members) in full, while the 8.3 names still drive the
commands; back at 80x25 the screen is the one it was."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program  # noqa: E402

DROVER = program("drover")

LONG_FILE = "A very long file name with spaces.txt"
UNICODE_FILE = "Ünïcode naïve.txt"
LONG_DIR = "some long directory name"
LONG_MEMBER = "A long member name with spaces.txt"
UNICODE_MEMBER = "Ünïcode naïve member.txt"


# The size and date columns the directory list adds beside the names on a wide screen.
DETAILS = 29


def box(rows, cols, width, details=0):
    """The list box for names `width` columns wide (and `details` columns more):
    (top, left, bottom, right), 1-based."""
    right = cols - 4
    return 3, max(5, right - 1 - max(width, 13) - details), rows - 4, right


class WholeTerminalLists(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="drover-whole-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        os.mkdir(os.path.join(self.dir, LONG_DIR))
        for name, text in ((LONG_FILE, b"the long file's text\r\n"), (UNICODE_FILE, b"unicode text\r\n"),
                           ("readme", b"r\r\n")):
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(text)

    def start(self, rows, cols, cwd=None):
        t = Terminal([DROVER], cwd=cwd or self.dir, rows=rows, cols=cols)
        self.addCleanup(t.close)
        t.wait_for(" Press ENTER To Select File", row=rows)
        return t

    @staticmethod
    def items(t, rows, cols, width, details=0):
        top, left, bottom, _ = box(rows, cols, width, details)
        return [line[left:left + width] for line in t.lines()[top:bottom - 1]]

    @staticmethod
    def highlighted(t, rows, cols, width, details=0):
        """The 1-based row in the box of the highlighted item (cyan background), 0 for none."""
        top, left, bottom, _ = box(rows, cols, width, details)
        screen = t.cells().buffer
        for i in range(top, bottom - 1):
            if screen[i][left].bg == "cyan":
                return i - top + 1
        return 0

    def go_to(self, t, rows, cols, width, text, details=0):
        t.wait_until(lambda: any(i.startswith(text) for i in self.items(t, rows, cols, width, details)),
                     "%r listed" % text)
        want = next(n for n, i in enumerate(self.items(t, rows, cols, width, details)) if i.startswith(text)) + 1
        while self.highlighted(t, rows, cols, width, details) != want:
            before = self.highlighted(t, rows, cols, width, details)
            t.send_keys("Down" if before < want else "Up")
            t.wait_until(lambda: self.highlighted(t, rows, cols, width, details) != before, "the highlight moved")
        return want

    @staticmethod
    def contents(folder):
        """The bytes of each file in `folder`, in name order. A file gone between the
        listing and the read (the program's probe of a folder it may write to) is passed."""
        files = []
        for name in sorted(os.listdir(folder)):
            try:
                with open(os.path.join(folder, name), "rb") as f:
                    files.append(f.read())
            except FileNotFoundError:
                continue
        return files

    def check_layout(self, t, rows, cols, width, title, details=0):
        top, left, bottom, right = box(rows, cols, width, details)
        lines = t.lines()
        self.assertEqual(lines[top - 1][left - 1], "╒", t.numbered(lines))
        self.assertEqual(lines[top - 1][right - 1], "╕", t.numbered(lines))
        self.assertIn(title, lines[top - 1][left - 1:right])
        self.assertEqual(lines[bottom - 1][left - 1], "╘", t.numbered(lines))
        self.assertEqual(lines[rows - 3][0] + lines[rows - 3][cols - 1], "└┘", t.numbered(lines))
        self.assertTrue(lines[rows - 2].startswith(" C:"), t.numbered(lines))
        self.assertTrue(lines[rows - 1].startswith(" Press ENTER To Select File"), t.numbered(lines))

    def test_the_directory_list_at_120x40_shows_host_names_and_enter_opens_the_right_file(self):
        t = self.start(40, 120)
        width = len(LONG_FILE) + 2          # the name, the mark column and the tag column
        t.wait_until(lambda: LONG_FILE + "  " in self.items(t, 40, 120, width, DETAILS), "the long name in full")
        self.check_layout(t, 40, 120, width, " DOS ", DETAILS)
        items = self.items(t, 40, 120, width, DETAILS)
        self.assertIn(UNICODE_FILE.ljust(width), items)
        self.assertIn(LONG_DIR.ljust(width), items)  # as it is on disk
        self.assertIn("readme".ljust(width), items)
        self.go_to(t, 40, 120, width, LONG_FILE, DETAILS)
        t.wait_until(lambda: t.lines()[38].rstrip().endswith("  " + LONG_FILE), "its host name on the path line")
        t.send_keys("Enter")
        t.wait_for("the long file's text")

    def test_the_archive_list_at_120x40_shows_full_member_names_and_acts_on_the_right_member(self):
        if shutil.which("zip") is None:
            self.skipTest("zip is not installed")
        work = os.path.join(self.dir, "work")
        os.makedirs(os.path.join(work, "out"))
        for name, text in ((LONG_MEMBER, b"long member text\r\n"), (UNICODE_MEMBER, b"unicode member\r\n"),
                           ("short.txt", b"short\r\n")):
            with open(os.path.join(work, name), "wb") as f:
                f.write(text)
        subprocess.run(["zip", "-q", "pack.zip", LONG_MEMBER, UNICODE_MEMBER, "short.txt"], cwd=work, check=True,
                       timeout=60)
        for name in (LONG_MEMBER, UNICODE_MEMBER, "short.txt"):
            os.remove(os.path.join(work, name))
        t = self.start(40, 120, cwd=work)
        self.go_to(t, 40, 120, 13, "pack     zip ", DETAILS)
        t.send_keys("Enter")
        width = len(LONG_MEMBER) + 2
        t.wait_until(lambda: UNICODE_MEMBER.ljust(width) in self.items(t, 40, 120, width), "the full names")
        self.check_layout(t, 40, 120, width, " ARCHIVE ")
        items = self.items(t, 40, 120, width)
        self.assertIn(LONG_MEMBER.ljust(width), items)
        self.assertIn("short    txt".ljust(width), items)
        # CTRL+U on the long-named member: that member lands in out
        self.go_to(t, 40, 120, width, LONG_MEMBER)
        t.send_keys("C-u")
        t.wait_for(" Work Directory:", row=40)
        t.send_keys("M-c")
        t.send_text("out")
        t.send_keys("Enter")
        out = os.path.join(work, "out")
        # (the member lands under the name the listing gives it)
        t.wait_until(lambda: self.contents(out) == [b"long member text\r\n"], "that member extracted")
        # the other long name through 80x25 and back, then ENTER views that member
        t.wait_for(" Press ENTER To Select File", row=40)
        row = self.go_to(t, 40, 120, width, UNICODE_MEMBER)
        t.resize(25, 80)
        t.wait_until(lambda: len(t.lines()) == 25 and t.lines()[24].startswith(" Press ENTER"), "80x25")
        t.wait_until(lambda: self.items(t, 25, 80, 13)[0] == "ZIPINFO      " and self.highlighted(t, 25, 80, 13) == row,
                     "the listing names, the same highlight")
        self.assertTrue(t.lines()[23].rstrip().endswith("  " + UNICODE_MEMBER))
        t.resize(40, 120)
        t.wait_until(lambda: UNICODE_MEMBER.ljust(width) in self.items(t, 40, 120, width), "the full names again")
        self.assertEqual(self.highlighted(t, 40, 120, width), row)
        t.send_keys("Enter")
        t.wait_for("unicode member")

    def test_resizes_lay_the_directory_list_out_again_and_keep_the_highlight(self):
        t = self.start(25, 80)
        # At 80x25 the aliases, exactly as ever; the host name on the path line.
        alias = [e for e in self.items(t, 25, 80, 13) if e.startswith("ave~")]
        self.assertEqual(len(alias), 1, t.numbered(t.lines()))
        row = self.go_to(t, 25, 80, 13, alias[0])
        t.wait_until(lambda: t.lines()[23].rstrip().endswith("  " + LONG_FILE), "the host name on row 24")
        small = t.lines()
        width = len(LONG_FILE) + 2
        for rows, cols in ((40, 120), (30, 100)):
            t.resize(rows, cols)
            t.wait_until(lambda: len(t.lines()) == rows and t.lines()[rows - 3][cols - 1:] == "┘"
                         and LONG_FILE + "  " in self.items(t, rows, cols, width, DETAILS),
                         "the list laid out at %dx%d" % (rows, cols))
            self.check_layout(t, rows, cols, width, " DOS ", DETAILS)
            self.assertEqual(self.highlighted(t, rows, cols, width, DETAILS), row)
            self.assertTrue(t.lines()[rows - 2].rstrip().endswith("  " + LONG_FILE))
        t.resize(25, 80)
        t.wait_until(lambda: t.lines() == small, "the 80x25 list again")
        self.assertEqual(self.highlighted(t, 25, 80, 13), row)


if __name__ == "__main__":
    unittest.main()
