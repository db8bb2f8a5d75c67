"""The view's command-line forms and its keys beyond Find, in a real terminal:
drover +N, +/PATTERN, +?PATTERN (letters of any case alike, the match
highlighted), --hex, +F (a growing and a rotated file), the help text that lists
them, a bad option refused; ALT+R, ALT+V, ALT+N, ALT+G and ALT+X as keys."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program  # noqa: E402

DROVER = program("drover")


def numbered(count, special):
    return b"".join((special.get(i, b"filler line %d" % i)) + b"\r\n" for i in range(1, count + 1))


class ViewOptions(unittest.TestCase):
    def folder(self, files):
        folder = tempfile.mkdtemp(prefix="drover-opt-")
        self.addCleanup(shutil.rmtree, folder, True)
        for name, content in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(content)
        return folder

    def start(self, argv, folder):
        t = Terminal([DROVER] + argv, cwd=folder)
        self.addCleanup(t.close)
        t.wait_for("Menu", row=25)
        return t

    def highlighted(self, t, row):
        """The columns (1-based) of the row drawn in the bar's colours."""
        cells = t.cells().buffer
        bar = cells[24][30]
        return [c + 1 for c in range(80) if (cells[row - 1][c].fg, cells[row - 1][c].bg) == (bar.fg, bar.bg)]

    def test_line_number_pattern_and_last_match(self):
        text = numbered(9000, {2500: b"an Error 404 here", 7000: b"error 500 later", 7001: b"error 501"})
        folder = self.folder({"log.txt": text})
        t = self.start(["+5000", "log.txt"], folder)
        t.wait_for("filler line 5000", row=2)
        t.wait_for("filler line 5021", row=23)

        t = self.start(["+/ERR(or|no) [0-9]+", "log.txt"], folder)
        t.wait_for("an Error 404 here", row=2)
        t.wait_until(lambda: self.highlighted(t, 2) == list(range(5, 14)), "the match highlighted")

        t = self.start(["+?error [0-9]+", "log.txt"], folder)
        t.wait_for("error 501", row=2)
        # ALT+N: the one before it; TAB: forward again.
        t.send_keys("M-n")
        t.wait_for("error 500 later", row=2)
        t.send_keys("Tab")
        t.wait_for("error 501", row=2)

    def test_keys_for_patterns_backward_and_go_to(self):
        text = numbered(9000, {300: b"needle one", 6000: b"a NEEDLE two"})
        t = self.start(["n.txt"], self.folder({"n.txt": text}))
        t.send_keys("M-g")
        t.wait_for("Go To Line:", row=25)
        t.send_text("8000")
        t.send_keys("Enter")
        t.wait_for("filler line 8000", row=2)
        t.send_keys("M-v")
        t.wait_for("Find Backward:", row=25)
        t.send_text("needle")
        t.send_keys("Enter")
        t.wait_for("a NEEDLE two", row=2)
        t.send_keys("M-n")
        t.wait_for("needle one", row=2)
        t.send_keys("M-r")
        t.wait_for("Find Pattern:", row=25)
        t.send_text("(two")
        t.send_keys("Enter")
        t.wait_for("Invalid Pattern:", row=25)
        t.send_keys("Escape")
        t.wait_for("Menu", row=25)
        self.assertIn("needle one", t.lines()[1])

    def test_hex_view_from_the_command_line_and_by_key(self):
        png = b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR" + bytes(range(256)) * 40
        folder = self.folder({"p.png": png, "t.txt": numbered(500, {})})
        t = self.start(["--hex", "p.png"], folder)
        t.wait_for("00000000  89 50 4E 47 0D 0A 1A 0A  00 00 00 0D 49 48 44 52", row=2)
        t.send_keys("End")
        t.wait_for("%08X  F0 F1 F2" % ((len(png) - 16) // 16 * 16), row=23)
        t.send_keys("C-f")
        t.wait_for("Find Hex:", row=25)
        t.send_text("49 48 44 52")
        t.send_keys("Enter")
        t.wait_for("Match Not Found", row=25)  # forward from the end
        t.send_keys("Escape")
        t.wait_for("Menu", row=25)
        t.send_keys("Home")
        t.wait_for("00000000  89 50", row=2)
        t.send_keys("Tab")
        t.wait_until(lambda: 60 + 2 + 12 in self.highlighted(t, 2), "IHDR highlighted")
        t = self.start(["t.txt"], folder)
        t.send_keys("M-x")
        t.wait_for("00000000  66 69 6C 6C 65 72", row=2)  # "filler"
        t.send_keys("M-x")
        t.wait_for("filler line 1", row=2)

    def test_follow_from_the_command_line(self):
        folder = self.folder({"grow.log": numbered(50, {})})
        t = Terminal([DROVER, "+F", "grow.log"], cwd=folder)
        self.addCleanup(t.close)
        t.wait_for("Following", row=25)
        t.wait_for("filler line 50", row=23)
        with open(os.path.join(folder, "grow.log"), "ab") as f:
            f.write(b"appended while followed\r\n")
        t.wait_for("appended while followed", row=23)
        # Rotated: a new file under the name is followed from its start.
        os.rename(os.path.join(folder, "grow.log"), os.path.join(folder, "grow.1"))
        with open(os.path.join(folder, "grow.log"), "wb") as f:
            f.write(b"fresh log\r\n")
        t.wait_for("fresh log", row=2)
        t.send_keys("x")
        t.wait_for("Menu", row=25)

    def test_binaries_open_in_hex_when_drover_ini_says_so(self):
        root = tempfile.mkdtemp(prefix="drover-ini-")
        self.addCleanup(shutil.rmtree, root, True)
        prog = os.path.join(root, "prog")
        shutil.copytree(os.path.dirname(DROVER), prog)
        ini = os.path.join(prog, "DROVER.INI")
        with open(ini, "rb") as f:
            text = f.read()
        with open(ini, "wb") as f:
            f.write(text.replace(b"[INITIALIZATION]\r\n", b"[INITIALIZATION]\r\nBinaryView=hex\r\n", 1))
        folder = self.folder({"data.bin": b"AB\0CD" * 100, "plain.txt": b"only text\r\n"})
        t = Terminal([os.path.join(prog, "drover"), "data.bin"], cwd=folder)
        self.addCleanup(t.close)
        t.wait_for("00000000  41 42 00 43 44 41 42 00", row=2)
        t = Terminal([os.path.join(prog, "drover"), "plain.txt"], cwd=folder)
        self.addCleanup(t.close)
        t.wait_for("only text", row=2)

    def test_help_lists_the_forms_and_a_bad_one_is_refused(self):
        out = subprocess.run([DROVER, "--help"], capture_output=True, text=True, check=True).stdout
        for form in ("+N", "+/PATTERN", "+?PATTERN", "--hex", "+F"):
            self.assertIn(form, out)
        bad = subprocess.run([DROVER, "+12x", "file.txt"], capture_output=True, text=True)
        self.assertEqual(bad.returncode, 2)
        self.assertIn("no line number", bad.stderr)


if __name__ == "__main__":
    unittest.main()
