"""The decompressed copy behind the view of a compressed file, in a real terminal:
made when the file is viewed, removed when ESC goes back to the list; a copy that
reaches UnpackLimit stops there, says so and is shown as far as it goes; a large
file shows its first screen while the rest is unpacked behind it (END waits for it,
ESC stops it)."""
import gzip
import lzma
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program_folders, set_ini  # noqa: E402


class CompressedCopy(unittest.TestCase):
    def setUp(self):
        self.root, self.prog, self.docs = program_folders(self, "drover-copy-")
        self.temp = os.path.join(self.root, "temp")
        os.mkdir(self.temp)
        self.ini = os.path.join(self.prog, "DROVER.INI")
        set_ini(self.prog, "TempDir", b"c:" + self.temp.replace("/", "\\").encode())

    def copies(self):
        return [os.path.join(d, f) for d, _, files in os.walk(self.root) for f in files
                if f.lower() == "unpacked.$$$"]

    def start(self, name):
        t = Terminal([os.path.join(self.prog, "drover"), name], cwd=self.docs)
        self.addCleanup(t.close)
        return t

    def test_esc_back_to_the_list_removes_the_copy(self):
        text = b"".join(b"line %d of the notes\n" % i for i in range(1, 2001))
        with open(os.path.join(self.docs, "notes.gz"), "wb") as f:
            f.write(gzip.compress(text))
        t = self.start("notes.gz")
        t.wait_for("Menu", row=25)
        t.wait_for("line 1 of the notes", row=2)
        self.assertEqual(len(self.copies()), 1)
        t.send_keys("Escape")
        t.wait_for("Press ENTER To Select File", row=25)
        t.wait_until(lambda: not self.copies(), "the copy to be removed")
        # Chosen again, it is made again.
        t.send_keys("Down", "Enter")
        t.wait_for("line 1 of the notes", row=2)
        self.assertEqual(len(self.copies()), 1)

    def test_a_copy_at_the_unpack_limit_stops_and_says_so(self):
        with open(self.ini, "rb") as f:
            ini = f.read()
        with open(self.ini, "wb") as f:
            f.write(ini.replace(b"[INITIALIZATION]\r\n", b"[INITIALIZATION]\r\nUnpackLimit=1\r\n", 1))
        text = b"".join(b"line %d of a long text\n" % i for i in range(1, 100001))
        with open(os.path.join(self.docs, "bomb.gz"), "wb") as f:
            f.write(gzip.compress(text))
        t = self.start("bomb.gz")
        t.wait_for(" UnpackLimit Reached (Shown As Far As Read)", row=25)
        self.assertEqual([os.path.getsize(c) for c in self.copies()], [1 << 20])
        t.send_keys("Escape")
        t.wait_for("Menu", row=25)
        t.wait_for("line 1 of a long text", row=2)

    def big_xz(self):
        text = b"".join(b"entry %d of a large log\n" % i for i in range(1, 8000001))  # about 200 MB
        with open(os.path.join(self.docs, "big.xz"), "wb") as f:
            f.write(lzma.compress(text, preset=0))
        return text.count(b"\n")

    def test_the_first_screen_comes_while_the_rest_is_unpacked(self):
        lines = self.big_xz()
        t = self.start("big.xz")
        t.wait_for("entry 1 of a large log", row=2)
        self.assertTrue(t.lines()[24].startswith(" Decompressing File...."), t.lines()[24])
        t.send_keys("End")
        t.wait_for("entry %d of a large log" % lines, row=23, timeout=120)
        t.wait_for("100%", row=25)
        self.assertIn("Menu", t.lines()[24])

    def test_esc_stops_the_unpacking_and_keeps_what_is_shown(self):
        self.big_xz()
        t = self.start("big.xz")
        t.wait_for("entry 1 of a large log", row=2)
        t.send_keys("Escape")
        t.wait_for(" Decompressing Stopped (Shown As Far As Read)", row=25)
        t.send_keys("Escape")
        t.wait_for("Menu", row=25)
        self.assertTrue(t.lines()[1].startswith("\u2502entry 1 of a large log"), t.lines()[1])
        self.assertLess(os.path.getsize(self.copies()[0]), 8000000 * 20)


if __name__ == "__main__":
    unittest.main()
