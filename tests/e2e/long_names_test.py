"""Long host names in the directory list of a real terminal: an entry shown by its
alias has its host name on the path line (row 24) while it is highlighted; entries
with 8.3 names leave the path line as it was."""
import os
import shutil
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


if __name__ == "__main__":
    unittest.main()
