"""The directory list in a real terminal: started without arguments in a folder of
mixed files, moving, entering folders, viewing and coming back, tagging, deleting."""
import os
import shutil
import stat
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program  # noqa: E402

DROVER = program("drover")


class DirectoryList(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="drover-dirlist-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.prog = os.path.join(self.root, "prog")
        os.mkdir(self.prog)
        shutil.copy2(DROVER, os.path.join(self.prog, "drover"))
        self.docs = os.path.join(self.root, "docs")
        os.makedirs(os.path.join(self.docs, "sub"))
        for name in ("readme", "z.bat", "b.c", "notes.txt", "ro.txt"):
            with open(os.path.join(self.docs, name), "wb") as f:
                f.write(b"text of " + name.encode() + b"\r\n")
        os.chmod(os.path.join(self.docs, "ro.txt"), 0o444)

    def start(self):
        t = Terminal([os.path.join(self.prog, "drover")], cwd=self.docs)
        self.addCleanup(t.close)
        t.wait_for(" Press ENTER To Select File", row=25)
        return t

    def highlighted(self, t):
        # The highlight is LBCsrColor (black on cyan in the default file).
        rows = t.cells().buffer
        for i in range(3, 20):
            if rows[i][63].bg == "cyan":
                return i - 3 + 1
        return 0

    def entries(self, t):
        return [line[62:75] for line in t.lines()[3:20]]

    def test_list_navigation_view_and_back(self):
        t = self.start()
        e = self.entries(t)
        # FileSort 2: by extension, names without extension first.
        self.assertEqual(e[:7], ["..           ", "SUB          ", "readme       ",
                                 "z        bat ", "b        c   ", "notes    txt ",
                                 "ro      \u2022txt "])
        self.assertTrue(t.lines()[23].startswith(" C:"), t.lines()[23])
        t.send_keys("Down")
        t.send_keys("Enter")                     # into SUB
        t.wait_for("SUB", row=24)
        t.send_keys("Enter")                     # ".." back up
        t.wait_until(lambda: not t.lines()[23].rstrip().endswith("SUB")
                     and self.entries(t)[1] == "SUB          ", "the parent list")
        for _ in range(3):
            t.send_keys("Down")                  # z.bat
        t.wait_until(lambda: self.highlighted(t) == 4, "z.bat highlighted")
        t.send_keys("Space")                     # tag it
        t.wait_for(" Enter Archive, Delete, Or Slide-Show Command", row=25)
        t.send_keys("Down")
        t.wait_until(lambda: self.highlighted(t) == 5, "b.c highlighted")
        t.send_keys("Enter")                     # view b.c
        t.wait_for("b.c", row=25)
        t.send_keys("Escape")                    # the same list comes back
        t.wait_for(" Enter Archive", row=25)
        self.assertEqual(self.entries(t)[3], "z        bat\u25c4")
        t.send_keys("C-q")
        t.wait_exit()

    def test_delete_tagged_and_a_lone_read_only_file(self):
        t = self.start()
        for _ in range(6):
            t.send_keys("Down")                  # ro.txt
        t.wait_until(lambda: self.highlighted(t) == 7, "ro.txt highlighted")
        t.send_keys("DC")
        t.wait_for(" Delete [Y/n]?", row=25)
        t.send_text("y")
        t.wait_for(" Access Denied", row=25)
        t.send_keys("Escape")
        t.wait_for(" Press ENTER", row=25)
        self.assertTrue(os.path.exists(os.path.join(self.docs, "ro.txt")))

        t.send_keys("C-Space")                   # tag every file
        t.wait_for(" Enter Archive", row=25)
        t.send_keys("DC")
        t.wait_for(" Delete [Y/n]?", row=25)
        t.send_keys("Enter")
        t.wait_for(" Press ENTER", row=25)
        self.assertEqual(sorted(os.listdir(self.docs)), ["sub"])
        t.send_keys("C-q")
        t.wait_exit()


if __name__ == "__main__":
    unittest.main()
