"""Capture, the printer configurations and editing an archive member in a real
terminal: CTRL+C and ENTER append exactly the rows not captured yet, CTRL+G sends the
chosen configuration, CTRL+T rewrites DROVER.INI with the new DEFAULT, and an edited
ZIP member goes back into its archive on Y (unzip reads it) and stays out on N; the
header entry (the listing) is edited but never goes into the archive."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program  # noqa: E402

BIN = os.path.dirname(program("drover"))
ENTRIES = (b"@LASERJET:lpt2\r\nInit=27,69\r\nFont=\"(s12H\"\r\n"
           b"@EPSON\r\nReset=27,64,256,-1\r\n[END]\r\n")


def read(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


class ViewUtils(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="drover-utils-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.prog = os.path.join(self.root, "prog")
        shutil.copytree(BIN, self.prog)
        self.ini = os.path.join(self.prog, "DROVER.INI")
        with open(self.ini, "ab") as f:
            f.write(ENTRIES)
        self.docs = os.path.join(self.root, "docs")
        os.mkdir(self.docs)
        with open(os.path.join(self.docs, "doc.txt"), "wb") as f:
            f.write(b"".join(b"line %d\r\n" % i for i in range(1, 101)))
        self.sed = os.path.join(self.root, "edit.sed")
        self.editor = os.path.join(self.root, "editor.sh")
        self.edited = os.path.join(self.root, "edited")  # left by each editor run
        with open(self.editor, "w") as f:
            f.write('#!/bin/sh\n[ -s "%s" ] && sed -i -f "%s" "$1"\ntouch "%s"\nexit 0\n'
                    % (self.sed, self.sed, self.edited))
        os.chmod(self.editor, 0o755)
        self.port = os.path.join(self.root, "lpt1.out")

    def start(self, name):
        env = {"VISUAL": self.editor, "EDITOR": self.editor, "DROVER_LPT1": self.port}
        t = Terminal([os.path.join(self.prog, "drover"), name], cwd=self.docs, env=env)
        self.addCleanup(t.close)
        return t

    def test_capture_appends_only_the_rows_not_captured_yet(self):
        t = self.start("doc.txt")
        t.wait_for("Menu", row=25)
        t.send_keys("C-c")
        t.wait_for(" Capture File: drover.cap", row=25)
        t.send_keys("Enter")
        t.wait_for("CAPTURE", row=25)
        cap = os.path.join(self.docs, "drover.cap")
        rule = b"\xdf" * 80 + b"\r\n"

        def rows(a, b):
            return b"".join(b"line %d\r\n" % i for i in range(a, b + 1))

        def key(name, bottom):
            t.send_keys(name)
            t.wait_for("line %d " % bottom, row=23)

        def capture(expected):
            t.send_keys("Enter")
            t.wait_until(lambda: read(cap) == expected, "the capture file %r" % expected[-40:])
            # Keys typed during the flash are dropped with the keyboard buffer: wait
            # until the window has its own colour again.
            t.wait_until(lambda: t.cells().buffer[1][1].bg == t.cells().buffer[0][1].bg,
                         "the end of the flash")

        capture(rule + rows(1, 22))
        capture(rule + rows(1, 22))              # nothing new
        key("Down", 23)
        capture(rule + rows(1, 23))              # the one new row
        key("PageDown", 45)
        capture(rule + rows(1, 45))              # exactly the next 22, no separator
        key("End", 100)
        capture(rule + rows(1, 45) + rule + rows(79, 100))   # a jump: a new section
        t.send_keys("C-c")
        t.wait_until(lambda: "CAPTURE" not in t.lines()[24], "capture off")
        t.send_keys("Enter")                     # no longer captures
        t.send_keys("C-q")
        t.wait_exit()
        self.assertEqual(read(cap), rule + rows(1, 45) + rule + rows(79, 100))

    def test_configuration_list_sends_and_sets_the_default(self):
        original = read(self.ini)
        t = self.start("doc.txt")
        t.wait_for("Menu", row=25)
        t.send_keys("C-g")
        t.wait_for(" Press ENTER To Select Printer Configuration (Or ESC To Cancel)", row=25)
        self.assertEqual(t.lines()[23].rstrip(), " Current DEFAULT Configuration: NOSETUP")
        self.assertEqual([line[58:75] for line in t.lines()[3:7]],
                         ["DEFAULT          ", "EPSON        lpt1", "LASERJET     lpt2",
                          "NOSETUP      lpt1"])
        t.send_keys("Down")
        t.send_keys("Enter")
        t.wait_until(lambda: read(self.port) == b"\x1b\x40\x00\xff", "the EPSON bytes")
        t.wait_for("Menu", row=25)
        # The configured printer gets no DEFAULT before the printout.
        t.send_keys("C-p")
        t.wait_until(lambda: (read(self.port) or b"").endswith(b"line 100\r\n"), "the printout")
        self.assertTrue(read(self.port).startswith(b"\x1b\x40\x00\xffline 1\r\n"))
        t.wait_for("Menu", row=25)
        t.send_keys("C-t")
        t.wait_for(" Press ENTER To Select New DEFAULT Configuration (Or ESC To Cancel)", row=25)
        t.send_keys("Down")
        t.wait_until(lambda: "LASERJET" in t.lines()[4][58:75] and
                     t.cells().buffer[4][58].bg != t.cells().buffer[3][58].bg, "LASERJET highlighted")
        t.send_keys("Enter")
        t.wait_for("Menu", row=25)
        t.wait_until(lambda: read(self.ini) == original.replace(b"PrnSetupDefault=NOSETUP",
                                                                 b"PrnSetupDefault=LASERJET"),
                     "DROVER.INI with the new DEFAULT")
        self.assertFalse(os.path.exists(os.path.join(self.prog, "DRNEWINI")))
        t.send_keys("C-q")
        t.wait_exit()

    def test_edited_archive_member_goes_back_on_yes(self):
        for name, text in (("memo.txt", b"hello world\r\nsecond\r\n"), ("other.txt", b"other\r\n")):
            with open(os.path.join(self.docs, name), "wb") as f:
                f.write(text)
        subprocess.run(["zip", "-q", "a.zip", "memo.txt", "other.txt"], cwd=self.docs, check=True)
        for name in ("memo.txt", "other.txt"):
            os.unlink(os.path.join(self.docs, name))
        archive = os.path.join(self.docs, "a.zip")

        def member():
            return subprocess.run(["unzip", "-p", archive, "memo.txt"], capture_output=True).stdout

        t = self.start("a.zip")
        t.wait_for("memo     txt")
        t.send_keys("Down")
        t.send_keys("Enter")
        t.wait_for("hello world", row=2)
        # Saved: asked, and Y puts it back.
        with open(self.sed, "w") as f:
            f.write("s/hello/HELLO/\n")
        t.send_keys("C-e")
        t.wait_for(" Update Archive File [Y/n]?", row=25)
        t.send_text("y")
        t.wait_for("HELLO world", row=2)
        t.wait_for("Menu", row=25)
        self.assertEqual(member(), b"HELLO world\r\nsecond\r\n")
        # Saved but N: the archive stays as it was.
        with open(self.sed, "w") as f:
            f.write("s/second/SECOND/\n")
        t.send_keys("C-e")
        t.wait_for(" Update Archive File [Y/n]?", row=25)
        t.send_text("n")
        t.wait_for("SECOND", row=3)
        self.assertEqual(member(), b"HELLO world\r\nsecond\r\n")
        # Not saved: no question at all.
        os.unlink(self.sed)
        if os.path.exists(self.edited):
            os.unlink(self.edited)
        t.send_keys("C-e")
        # Once the editor has run, row 25 shows " Loading Editor...." until the view is
        # back; a question would come before that and stay.
        t.wait_until(lambda: os.path.exists(self.edited), "the editor to run")
        t.wait_for("Menu", row=25)
        self.assertNotIn("Update Archive", t.lines()[24])
        t.send_keys("C-q")
        t.wait_exit()
        subprocess.run(["unzip", "-tq", archive], check=True, capture_output=True)


    def test_edited_header_entry_stays_out_of_the_archive(self):
        with open(os.path.join(self.docs, "memo.txt"), "wb") as f:
            f.write(b"hello\r\n")
        subprocess.run(["zip", "-q", "a.zip", "memo.txt"], cwd=self.docs, check=True)
        os.unlink(os.path.join(self.docs, "memo.txt"))
        archive = os.path.join(self.docs, "a.zip")
        before = read(archive)
        with open(self.sed, "w") as f:
            f.write("1i\\\nedited listing\n")
        t = self.start("a.zip")
        t.wait_for("memo     txt")
        t.send_keys("Enter")                     # the header entry: the listing
        t.wait_for(" ZIPINFO ", row=25)
        t.send_keys("C-e")
        t.wait_for("edited listing", row=2)      # the editor had the listing itself
        t.wait_for("Menu", row=25)
        self.assertNotIn("Update Archive", t.lines()[24])
        t.send_keys("C-q")
        t.wait_exit()
        self.assertEqual(read(archive), before)


    def test_a_new_configuration_left_by_a_killed_save_is_removed(self):
        # The name carries no process number: only an old one is another run's leftover.
        for age, stays in ((3600, False), (0, True)):
            with self.subTest(age=age):
                left = os.path.join(self.prog, "drnewini")
                with open(left, "wb") as f:
                    f.write(b"[PRINTER]\r\n")
                os.utime(left, (time.time() - age, time.time() - age))
                t = self.start("doc.txt")
                t.wait_for("Menu", row=25)
                t.send_keys("C-q")
                t.wait_exit()
                self.assertEqual(os.path.exists(left), stays)
                t.close()


    def test_an_emptied_capture_name_is_asked_for_again_empty(self):
        t = self.start("doc.txt")
        t.wait_for("Menu", row=25)
        t.send_keys("C-c")
        t.wait_for(" Capture File: drover.cap", row=25)
        t.send_keys("M-c")
        t.wait_until(lambda: t.lines()[24].rstrip() == " Capture File:", "the field emptied")
        t.send_keys("Enter")                     # nothing given: asked again, still empty
        t.send_text("other.cap")
        t.wait_for(" Capture File: other.cap", row=25)
        self.assertEqual(t.lines()[24].rstrip(), " Capture File: other.cap")
        t.send_keys("Enter")
        t.wait_for("CAPTURE", row=25)
        t.send_keys("C-q")
        t.wait_exit()
        self.assertTrue(os.path.exists(os.path.join(self.docs, "other.cap")))
        self.assertFalse(os.path.exists(os.path.join(self.docs, "drover.cap")))


if __name__ == "__main__":
    unittest.main()
