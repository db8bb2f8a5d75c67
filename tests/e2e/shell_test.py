"""drover in a real terminal: a new DROVER.INI, the banner, the frame and the status
line, the menu bars, the help window, quitting, and the work directories removed."""
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program  # noqa: E402

DROVER = program("drover")
SOURCE = os.environ.get("DROVER_SOURCE_DIR",
                        os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
GOLDEN = os.path.join(SOURCE, "src", "cfg", "tests", "golden", "default_colour.ini")


class Shell(unittest.TestCase):
    def setUp(self):
        # A program directory of its own, so that no DROVER.INI is there yet.
        self.root = tempfile.mkdtemp(prefix="drover-shell-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.prog = os.path.join(self.root, "prog")
        os.mkdir(self.prog)
        shutil.copy2(DROVER, os.path.join(self.prog, "drover"))
        self.docs = os.path.join(self.root, "docs")
        os.mkdir(self.docs)
        with open(os.path.join(self.docs, "somefile"), "wb") as f:
            f.write(b"line one\r\nline two\r\n" * 50)
        self.work = os.path.join(self.prog, ")$(")

    def start(self):
        t = Terminal([os.path.join(self.prog, "drover"), "somefile"], cwd=self.docs)
        self.addCleanup(t.close)
        t.wait_for("Menu", row=25)
        return t

    def test_first_start_menus_help_and_quit(self):
        t = self.start()
        with open(os.path.join(self.prog, "drover.ini"), "rb") as f, open(GOLDEN, "rb") as g:
            self.assertEqual(f.read(), g.read())
        lines = t.lines()
        self.assertTrue(lines[0].startswith("┌──") and lines[0].endswith("┐"), lines[0])
        self.assertTrue(lines[23].startswith("└──") and lines[23].endswith("┘"), lines[23])
        status = lines[24]
        self.assertEqual(status[1:9], "somefile")
        self.assertEqual(status[26:30], "Menu")
        self.assertEqual(status[47:57], "1000 Bytes")
        self.assertEqual(status[64:69], "Col:1")
        # Both work directories exist for the run, private to this user.
        self.assertEqual(stat.S_IMODE(os.lstat(self.work).st_mode), 0o700)
        self.assertTrue(os.path.isdir(os.path.join(self.work, ")$(")))

        # M opens the main bar; a key that is no menu key closes it again.
        t.send_text("M")
        t.wait_for(" Open   Edit   Find   Capture   Print   Utils   DOS   Quit", row=25)
        cell = t.cells().buffer[24][1]  # the hot letter O in HiLiteColor 30 (yellow on blue)
        self.assertEqual((cell.data, cell.fg, cell.bg), ("O", "brown", "blue"))
        t.send_text("x")
        t.wait_for("Menu", row=25)
        # CTRL+S opens the Utils bar straight away; a right click anywhere the main bar;
        # a click on "Menu" too.
        t.send_keys("C-s")
        t.wait_for(" ConfigPrn   SetConfigDefault   CreateDBF   PackDBF", row=25)
        t.send_keys("Escape")
        t.wait_for("Menu", row=25)
        t.click(10, 40, button=2)
        t.wait_for(" Open   Edit", row=25)
        t.click(25, 42)  # Utils
        t.wait_for(" ConfigPrn", row=25)
        t.click(25, 70)  # beside the items: closed
        t.wait_for("Menu", row=25)
        t.click(25, 28)
        t.wait_for(" Open   Edit", row=25)
        t.send_keys("Escape")
        t.wait_for("Menu", row=25)

        # F1: the help window, and the screen exactly as before when it closes.
        before = t.lines()
        t.send_keys("F1")
        t.wait_for(" DeskROVER Help ", row=3)
        t.wait_for(" Press ESC To Cancel", row=25)
        self.assertIn("M E N U", t.lines()[4])
        t.send_keys("End")
        # The pages of the added commands end the help, the archive commands last;
        # the last line before them comes right before their first title.
        t.wait_for("CTRL+Y ............... Extract archived files with their folders.", row=20)
        t.wait_for("SHIFT+F6 ............. Create a TAR/TGZ/TBZ/TXZ/TZS/7Z/ZIP/CPIO", row=17)
        t.wait_for("ALT+F ................ Follow the end of a growing file", row=11)
        t.send_keys("PageUp")
        t.wait_for("LETTERS .............. Go to the next entry starting with them.", row=12)
        t.send_keys("PageUp")
        t.wait_for("CTRL+RIGHT CURSOR .... Page view window to the right.", row=12)
        t.wait_for("F I L E   C O M M A N D S", row=15)
        t.send_keys("Escape")
        t.wait_until(lambda: t.lines() == before, "the screen to come back")

        # CTRL+Q quits: the work directories are gone and the banner is on the screen
        # the program found.
        t.send_keys("C-q")
        t.wait_exit()
        self.assertFalse(os.path.exists(self.work))
        self.assertIn("DeskROVER v3.01", t.text())

    def test_middle_button_quits(self):
        t = self.start()
        t.click(12, 40, button=1)
        t.wait_exit()
        self.assertFalse(os.path.exists(self.work))

    def test_a_message_waits_for_escape_or_the_right_button(self):
        # Quit while the current drive does not answer: " Drive Not Ready" stays on
        # row 25 through other keys and clicks until ESC or a right click.
        drive = os.path.join(self.root, "d")
        os.mkdir(drive)
        with open(os.path.join(drive, "b.txt"), "w") as f:
            f.write("b\r\n")
        t = Terminal([os.path.join(self.prog, "drover"), "D:\\B.TXT"], cwd=self.docs,
                     env={"DROVER_DRIVES": "C=/,D=" + drive})
        self.addCleanup(t.close)
        t.wait_for("b.txt", row=25)
        os.rename(drive, drive + ".gone")
        t.send_keys("C-q")
        t.wait_for(" Drive Not Ready", row=25)
        t.send_keys("Enter")
        t.send_text(" q")
        t.click(10, 10)
        t.click(10, 10, button=1)
        t.wait_for(" Drive Not Ready", row=25)
        self.assertFalse(t.dead())
        t.click(5, 5, button=2)
        t.wait_for("Menu", row=25)
        t.send_keys("C-q")
        t.wait_for(" Drive Not Ready", row=25)
        t.send_keys("Escape")
        t.wait_for("Menu", row=25)
        os.rename(drive + ".gone", drive)
        t.send_keys("C-q")
        t.wait_exit()
        self.assertFalse(os.path.exists(self.work))

    def test_help_and_version_options(self):
        r = subprocess.run([DROVER, "--help"], capture_output=True, text=True, timeout=10)
        self.assertEqual(r.returncode, 0)
        self.assertTrue(r.stdout.startswith("Usage: drover [VIEW-OPTION...] [FILE]"), r.stdout)
        self.assertIn("+/PATTERN", r.stdout)
        r = subprocess.run([DROVER, "--version"], capture_output=True, text=True, timeout=10)
        self.assertEqual((r.returncode, r.stdout), (0, "drover (DeskROVER) 3.01\n"))
        r = subprocess.run([DROVER, "--bogus"], capture_output=True, text=True, timeout=10)
        self.assertEqual(r.returncode, 2)
        self.assertIn("--help", r.stderr)


    def test_install_without_a_terminal(self):
        # As an install script runs it: no terminal on either side.
        drover = os.path.join(self.prog, "drover")
        ini = os.path.join(self.prog, "drover.ini")
        mono = os.path.join(os.path.dirname(GOLDEN), "default_mono.ini")
        for argv, golden in (([drover, "/i"], GOLDEN), ([drover, "/I", "/bw"], mono)):
            with self.subTest(argv[1:]):
                if os.path.exists(ini):
                    os.remove(ini)
                r = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, timeout=10)
                self.assertEqual((r.returncode, r.stderr), (0, b""))
                with open(ini, "rb") as f, open(golden, "rb") as g:
                    self.assertEqual(f.read(), g.read())
        # a second run keeps the file the user may have changed
        with open(ini, "ab") as f:
            f.write(b"; mine\r\n")
        r = subprocess.run([drover, "/i"], stdin=subprocess.DEVNULL, capture_output=True, timeout=10)
        self.assertEqual(r.returncode, 0)
        with open(ini, "rb") as f:
            self.assertTrue(f.read().endswith(b"; mine\r\n"))
        self.assertEqual(sorted(os.listdir(self.prog)), ["drover", "drover.ini"])
        # anything else still needs the terminal
        r = subprocess.run([drover], stdin=subprocess.DEVNULL, capture_output=True, timeout=10)
        self.assertEqual(r.returncode, 1)
        self.assertIn(b"needs a terminal", r.stderr)


if __name__ == "__main__":
    unittest.main()
