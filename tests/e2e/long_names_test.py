"""Long host names in the directory list of a real terminal: an entry shown by its
alias has its host name on the path line (row 24) while it is highlighted; entries
with 8.3 names leave the path line as it was. The archive list does the same with the
full stored name of a ZIP member, also after the member was viewed."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program  # noqa: E402

DROVER = program("drover")


class LongNames(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="drover-longnames-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.prog = os.path.join(self.root, "prog")
        os.mkdir(self.prog)
        shutil.copy2(DROVER, os.path.join(self.prog, "drover"))
        self.docs = os.path.join(self.root, "docs")
        os.makedirs(os.path.join(self.docs, "adwaita-icon-theme"))
        for name in ("changelog.Debian.gz", "readme"):
            with open(os.path.join(self.docs, name), "wb") as f:
                f.write(b"x\n")

    def test_the_highlighted_alias_shows_its_host_name_on_row_24(self):
        t = Terminal([os.path.join(self.prog, "drover")], cwd=self.docs)
        self.addCleanup(t.close)
        t.wait_for(" Press ENTER To Select File", row=25)
        entries = [line[62:75].rstrip() for line in t.lines()[3:20]]
        # "..", the folder's alias, readme, the changelog's alias.
        self.assertEqual(entries[0], "..")
        self.assertIn("~", entries[1])
        path = t.lines()[23]
        self.assertTrue(path.startswith(" C:"), path)
        self.assertNotIn("adwaita", path)        # ".." is highlighted: the plain path line
        t.send_keys("Down")
        t.wait_until(lambda: t.lines()[23].rstrip().endswith("  adwaita-icon-theme"), "the folder's host name")
        self.assertTrue(t.lines()[23].startswith(path.rstrip()))  # the path stays
        t.send_keys("Down")                      # readme: an 8.3 name
        t.wait_until(lambda: t.lines()[23] == path, "the plain path line")
        t.send_keys("Down")
        t.wait_until(lambda: t.lines()[23].rstrip().endswith("  changelog.Debian.gz"), "the file's host name")

    def test_the_highlighted_member_shows_its_full_name_on_row_24(self):
        if shutil.which("zip") is None:
            self.skipTest("zip is not installed")
        work = os.path.join(self.root, "work")
        os.makedirs(os.path.join(work, "folder"))
        for name in ("folder/a rather long member name.txt", "short.txt"):
            with open(os.path.join(work, name), "wb") as f:
                f.write(b"member text\r\n")
        subprocess.run(["zip", "-q", "-r", "pack.zip", "folder", "short.txt"], cwd=work, check=True, timeout=60)
        shutil.rmtree(os.path.join(work, "folder"))
        os.remove(os.path.join(work, "short.txt"))
        t = Terminal([DROVER], cwd=work)
        self.addCleanup(t.close)
        t.wait_for(" Press ENTER To Select File", row=25)
        t.send_keys("Down")                      # ".." first, then pack.zip
        t.wait_until(lambda: t.lines()[3 + 1][62:75] == "pack     zip " and self.highlight(t) == 2, "pack.zip")
        t.send_keys("Enter")
        t.wait_for(" ARCHIVE ", row=3)
        t.wait_until(lambda: "short    txt " in [line[62:75] for line in t.lines()[3:20]], "the members")
        path = t.lines()[23]
        self.assertTrue(path.rstrip().endswith("\\PACK.ZIP"), path)   # the header: the plain path line
        entries = [line[62:75] for line in t.lines()[3:20]]
        alias = next(i for i, e in enumerate(entries) if "~" in e) + 1
        short = entries.index("short    txt ") + 1
        full = "  folder/a rather long member name.txt "
        for row in range(2, alias + 1):
            t.send_keys("Down")
            t.wait_until(lambda: self.highlight(t) == row, "the highlight moved")
        t.wait_until(lambda: t.lines()[23].rstrip().endswith(full.rstrip()), "the member's full name")
        self.assertTrue(t.lines()[23].startswith(path.rstrip()))  # the path stays
        t.send_keys("Enter")                     # view the member, then back to the list
        t.wait_for("member text")
        t.send_keys("Escape")
        t.wait_for(" ARCHIVE ", row=3)
        t.wait_until(lambda: self.highlight(t) == alias and t.lines()[23].rstrip().endswith(full.rstrip()), "the name again")
        step = "Down" if short > alias else "Up"
        t.send_keys(*[step] * abs(short - alias))
        t.wait_until(lambda: self.highlight(t) == short and t.lines()[23] == path, "the plain path line")

    @staticmethod
    def highlight(t):
        rows = t.cells().buffer
        for i in range(3, 20):
            if rows[i][63].bg == "cyan":
                return i - 3 + 1
        return 0


if __name__ == "__main__":
    unittest.main()
