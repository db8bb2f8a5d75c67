"""The terminal console in a real terminal: drawing, decoded keys and mouse reports,
the small-terminal notice, and the terminal given back on exit, crash and signal."""
import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program  # noqa: E402

DEMO = program("console_demo")


class ConsoleDemo(unittest.TestCase):
    def start(self, **kw):
        t = Terminal([DEMO], **kw)
        self.addCleanup(t.close)
        t.wait_for("Console demo", row=1)
        return t

    def key(self, t, send, want, n):
        send()
        t.wait_for("key %s #%d" % (want, n), row=3)

    def test_draws_the_box_in_colour(self):
        t = self.start()
        lines = t.lines()
        self.assertTrue(lines[0].startswith("┌──"), lines[0])
        self.assertTrue(lines[23].startswith("└──") and lines[23].endswith("┘"), lines[23])
        self.assertEqual(lines[9][0], "│")
        screen = t.cells()  # pyte shows a bright colour as bold (and keeps bold on)
        title = screen.buffer[0][4]  # "C" of " Console demo ", attribute 0x4F
        self.assertEqual((title.data, title.fg, title.bold, title.bg), ("C", "white", True, "red"))
        edge = screen.buffer[0][1]  # attribute 0x1E (the pointer sits on the corner)
        self.assertEqual((edge.fg, edge.bold, edge.bg), ("brown", True, "blue"))
        status = screen.buffer[24][1]  # attribute 0x70
        self.assertEqual((status.data, status.fg, status.bg), ("C", "black", "white"))

    def test_keys_arrive_decoded(self):
        t = self.start()
        cases = [
            (lambda: t.send_keys("a"), "97 30 0"),
            (lambda: t.send_keys("A"), "65 30 2"),
            (lambda: t.send_keys("F1"), "0 59 0"),
            (lambda: t.send_keys("C-F1"), "0 94 4"),
            (lambda: t.send_keys("S-F1"), "0 84 2"),
            (lambda: t.send_keys("F12"), "0 134 0"),
            (lambda: t.send_keys("Up"), "0 72 0"),
            (lambda: t.send_keys("S-Up"), "0 72 2"),
            (lambda: t.send_keys("C-Home"), "0 119 4"),
            (lambda: t.send_keys("C-PPage"), "0 132 4"),
            (lambda: t.send_keys("C-NPage"), "0 118 4"),
            (lambda: t.send_keys("C-Left"), "0 115 4"),
            (lambda: t.send_keys("M-x"), "0 45 8"),
            (lambda: t.send_keys("IC"), "0 82 0"),
            (lambda: t.send_keys("DC"), "0 83 0"),
            (lambda: t.send_keys("Enter"), "13 28 0"),
            (lambda: t.send_keys("BSpace"), "8 14 0"),
            (lambda: t.send_keys("C-s"), "19 31 4"),
            (lambda: t.send_bytes("\x1b[27;5;13~"), "10 28 4"),  # CTRL+ENTER, modifyOtherKeys
            (lambda: t.send_bytes("\x1b[109;5u"), "13 50 4"),    # CTRL+M, kitty
            (lambda: t.send_bytes(b"\x00"), "32 57 4"),          # CTRL+SPACE as NUL
            (lambda: t.send_text("é"), "130 0 0"),               # UTF-8 to code page 437
        ]
        for n, (send, want) in enumerate(cases, 1):
            with self.subTest(want=want):
                self.key(t, send, want, n)
        t.send_keys("Escape")
        t.wait_for("key 27 1 0 #%d" % (len(cases) + 1), row=3)
        t.send_keys("C-c")
        t.wait_for("break 1", row=5)

    def test_terminal_extended_keys_are_asked_for(self):
        # The demo asks for modifyOtherKeys; tmux answers with extended key reports.
        t = self.start()
        t.tmux_option("extended-keys", "on")
        self.key(t, lambda: t.send_keys("C-Enter"), "10 28 4", 1)
        self.key(t, lambda: t.send_keys("C-BSpace"), "127 14 4", 2)
        self.key(t, lambda: t.send_keys("C-Space"), "32 57 4", 3)

    def test_mouse_reports_and_pointer(self):
        t = self.start()
        t.click(6, 20, release=False)
        t.wait_for("mouse 6 20 1", row=4)
        t.move(8, 25, button=0)  # drag with the left button held
        t.wait_for("mouse 8 25 1", row=4)
        t.release(8, 25)
        t.wait_for("mouse 8 25 0", row=4)
        t.click(7, 30, button=2, release=False)
        t.wait_for("mouse 7 30 2", row=4)
        t.send_bytes("\x1b[<2;30;7m")
        t.wait_for("mouse 7 30 0", row=4)
        # The pointer inverts the cell under it (default masks): 0x1F -> 0x60.
        t.move(12, 40)
        t.wait_for("mouse 12 40 0", row=4)
        cell = t.cells().buffer[11][39]
        self.assertEqual((cell.fg, cell.bg), ("black", "brown"))

    def test_many_diff_updates_leave_the_screen_a_terminal_shows(self):
        # PC colour index -> the colour name pyte gives (bright ones also set bold).
        names = ["black", "blue", "green", "cyan", "red", "magenta", "brown", "white"]
        t = self.start(env={"DEMO_DUMP": "dump.txt"})
        t.send_keys("R")
        dump = os.path.join(t.tmp, "dump.txt")
        t.wait_until(lambda: os.path.exists(dump) and open(dump).read().count("\n") == 50,
                     "the demo's screen dump")
        t.send_bytes("\x1b[<35;1;25M")  # park the pointer on the status line
        t.wait_for("mouse 25 1 0", row=4)
        with open(dump) as f:
            lines = f.read().split("\n")
        text, attrs = lines[:25], lines[25:50]
        shown = t.lines()
        screen = t.cells()
        for r in range(5, 23):  # the painted rows 6 to 23
            self.assertEqual(shown[r].rstrip(), text[r].rstrip(), "row %d" % (r + 1))
            for c in range(1, 79):
                a = int(attrs[r][2 * c:2 * c + 2], 16)
                cell = screen.buffer[r][c]
                want = (names[a & 7], names[(a >> 4) & 7])
                self.assertEqual((cell.fg, cell.bg), want, "row %d col %d attr %02X" % (r + 1, c + 1, a))

    def test_small_terminal_notice_until_resized(self):
        t = self.start()
        t.resize(20, 60)
        t.wait_for("too small")
        t.resize(25, 80)
        t.wait_for("Console demo", row=1)
        self.assertNotIn("too small", t.text())

    def test_screen_takes_the_terminal_size_and_follows_resizes(self):
        t = self.start(rows=30, cols=100)
        t.wait_for("size 30x100", row=6)
        t.wait_until(lambda: t.lines()[29].rstrip().endswith("end"), "the bar on row 30")
        for rows, cols in ((40, 120), (26, 90), (25, 80)):
            t.resize(rows, cols)
            t.wait_for("size %dx%d" % (rows, cols), row=6)
            t.wait_until(lambda: t.lines()[rows - 1].rstrip().endswith("end"), "the bar on row %d" % rows)
            # Mouse reports anywhere in the window reach the program.
            t.send_text("\x1b[<35;%d;%dM" % (cols - 1, rows - 1))
            t.wait_for("mouse %d %d 0" % (rows - 1, cols - 1), row=4)
        # Smaller than the PC screen: the notice, then the screen as it was.
        t.resize(20, 60)
        t.wait_for("too small")
        t.resize(30, 100)
        t.wait_for("size 30x100", row=6)
        self.assertNotIn("too small", t.text())

    def test_child_program_gets_the_terminal_and_its_ctrl_c(self):
        t = self.start(env={"DEMO_CHILD": "echo child-ran; sleep 20; echo not-interrupted"})
        t.send_keys("S")
        t.wait_for("child-ran")
        self.assertEqual(t.flag("alternate_on"), "0")
        self.assertEqual(t.flag("mouse_any_flag"), "0")
        t.send_keys("C-c")  # ends the child's sleep, not the demo
        t.wait_for("Console demo", row=1)
        self.assertEqual(t.flag("alternate_on"), "1")
        self.assertFalse(t.dead())
        t.send_keys("x")
        t.wait_for("key 120 45 0 #", row=3)
        self.assertNotIn("not-interrupted", t.text())

    def test_terminal_is_given_back_on_every_exit(self):
        ways = [
            ("quit", lambda t, pid: t.send_keys("C-q")),
            ("abort", lambda t, pid: t.send_text("!")),
            ("SIGTERM", lambda t, pid: os.kill(pid, signal.SIGTERM)),
            ("SIGHUP", lambda t, pid: os.kill(pid, signal.SIGHUP)),
            ("SIGSEGV", lambda t, pid: os.kill(pid, signal.SIGSEGV)),
        ]
        for name, end in ways:
            with self.subTest(way=name):
                t = Terminal([DEMO], wrap="stty -g > before; {cmd}; stty -g > after; "
                                          "echo shell-back; sleep 30")
                self.addCleanup(t.close)
                t.wait_for("Console demo", row=1)
                self.assertEqual(t.flag("alternate_on"), "1")
                self.assertEqual(t.flag("mouse_sgr_flag"), "1")
                pid = self.demo_pid(t)
                end(t, pid)
                t.wait_for("shell-back")
                self.assertEqual(t.flag("alternate_on"), "0")
                self.assertEqual(t.flag("mouse_any_flag"), "0")
                self.assertEqual(t.flag("mouse_sgr_flag"), "0")
                self.assertEqual(t.flag("cursor_flag"), "1")
                with open(os.path.join(t.tmp, "before")) as f, open(os.path.join(t.tmp, "after")) as g:
                    self.assertEqual(f.read(), g.read())  # stty settings
                if name == "quit":  # a crash report may scroll the banner away
                    self.assertIn("Console demo starting", t.text())

    def test_ends_when_the_terminal_goes_away(self):
        for wrap in ("{cmd}", "trap '' HUP; {cmd}"):  # also when hang-ups are ignored
            with self.subTest(wrap=wrap):
                t = Terminal([DEMO], wrap=wrap)
                self.addCleanup(t.close)
                t.wait_for("Console demo", row=1)
                pid = self.demo_pid(t)
                t.close()
                deadline = time.time() + 5
                while self.running(pid) and time.time() < deadline:
                    time.sleep(0.05)
                alive = self.running(pid)
                self.assertFalse(alive, "the demo still runs without its terminal")

    @staticmethod
    def running(pid):
        try:
            with open("/proc/%d/stat" % pid) as f:
                return f.read().rsplit(")", 1)[1].split()[0] != "Z"
        except OSError:
            return False

    @staticmethod
    def demo_pid(t):
        shell = int(t.flag("pane_pid"))
        deadline = time.time() + 5
        while time.time() < deadline:
            for entry in os.listdir("/proc"):
                if not entry.isdigit():
                    continue
                try:
                    with open("/proc/%s/stat" % entry) as f:
                        stat = f.read()
                except OSError:
                    continue
                if "(console_demo)" in stat and int(stat.rsplit(")", 1)[1].split()[1]) == shell:
                    return int(entry)
            time.sleep(0.05)
        raise AssertionError("demo process not found")


if __name__ == "__main__":
    unittest.main()
