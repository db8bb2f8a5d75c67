"""Archive creation from the directory list in a real terminal, for the keys the
browser test leaves out: F2 to F5 make ARC, ARJ, LZH and PAK archives, CTRL+F2,
CTRL+F4, CTRL+F5 and CTRL+F6 self-extracting programs, from the tagged files, with a
comment where one is given. Debian's tools read each result; the self-extracting
programs unpack themselves."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program  # noqa: E402

DROVER = program("drover")
CTRL_SPACE = "\x1b[27;5;32~"
FILES = {"alpha.txt": b"first member text\r\n", "beta.txt": b"second member\r\n"}


def output(cwd, *argv):
    return subprocess.run(list(argv), cwd=cwd, capture_output=True, timeout=60).stdout.decode(
        "latin-1")


class ArchiveCreation(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="drover-mkarc-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        for name, text in FILES.items():
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(text)
        os.mkdir(os.path.join(self.dir, "notes"))
        with open(os.path.join(self.dir, "notes", "cmt.txt"), "wb") as f:
            f.write(b"made in the list\r\n")

    def unpacked(self, program_file):
        """What a self-extracting program leaves in an empty folder."""
        out = tempfile.mkdtemp(dir=self.dir)
        subprocess.run([os.path.join(self.dir, program_file)], cwd=out, timeout=30,
                       stdin=subprocess.DEVNULL, capture_output=True)
        found = {}
        for name in os.listdir(out):
            with open(os.path.join(out, name), "rb") as f:
                found[name] = f.read()
        return found

    def test_each_key_makes_its_archive(self):
        t = Terminal([DROVER], cwd=self.dir)
        self.addCleanup(t.close)
        t.wait_for(" Press ENTER To Select File", row=25)
        last = ""
        for key, prompt, name, comment in (
                ("F2", " ARC Name:  ", "f2", ""), ("F3", " ARJ Name:  ", "f3", "notes\\cmt.txt"),
                ("F4", " LZH Name:  ", "f4", ""), ("F5", " PAK Name:  ", "f5", ""),
                ("C-F2", " SFX ARC Name:  ", "c2", ""), ("C-F4", " SFX LZH Name:  ", "c4", ""),
                ("C-F5", " SFX PAK Name:  ", "c5", ""),
                ("C-F6", " SFX ZIP Name:  ", "c6", "notes\\cmt.txt")):
            t.send_bytes(CTRL_SPACE)                 # tag both files
            t.wait_for(" Enter Archive, Delete, Or Slide-Show Command", row=25)
            t.send_keys(key)
            # The field starts on the prompt's last column.
            t.wait_until(lambda: t.lines()[24].rstrip() == (prompt[:-1] + last).rstrip(),
                         "the prompt %r offering the last name" % prompt)
            t.send_keys("M-c")                       # clear it
            t.send_text(name)
            t.send_keys("Enter")
            t.wait_for(" Comment File:", row=25)
            t.send_keys("M-c")                       # the last comment file is offered too
            t.send_text(comment)
            t.send_keys("Enter")
            t.wait_for(" Press ENTER To Select File", row=25)
            last = name
        t.send_keys("C-q")
        t.wait_exit()

        d = self.dir
        for listing in (output(d, "nomarch", "-l", "f2.arc"), output(d, "arj", "l", "f3.arj"),
                        output(d, "lha", "l", "f4.lzh"), output(d, "nomarch", "-l", "f5.pak"),
                        output(d, "lha", "l", "c4.exe"), output(d, "unzip", "-l", "c6.exe")):
            self.assertIn("alpha.txt", listing.lower())
            self.assertIn("beta.txt", listing.lower())
        self.assertIn("made in the list", output(d, "arj", "l", "f3.arj"))
        self.assertIn("made in the list", output(d, "unzip", "-z", "c6.exe"))
        self.assertEqual(output(d, "lha", "pq", "f4.lzh", "beta.txt").encode("latin-1"),
                         FILES["beta.txt"])
        for sfx in ("c2.exe", "c4.exe", "c5.exe", "c6.exe"):
            self.assertEqual(self.unpacked(sfx), FILES, sfx)
        # The tagged files stay where they were (MoveFiles is 0).
        self.assertTrue(all(os.path.exists(os.path.join(d, n)) for n in FILES))


    def test_names_dos_cannot_hold_are_refused(self):
        t = Terminal([DROVER], cwd=self.dir)
        self.addCleanup(t.close)
        t.wait_for(" Press ENTER To Select File", row=25)
        before = sorted(os.listdir(self.dir))
        for key, prompt, name in (("F3", " ARJ Name:", "a b,c.arj"), ("F6", " ZIP Name:", "q r;s.zip"),
                                  ("F4", " LZH Name:", "long name with blanks.lzh"),
                                  ("F6", " ZIP Name:", "toolongname"), ("F6", " ZIP Name:", "prn"),
                                  ("F2", " ARC Name:", "notes\\x+y")):
            with self.subTest(name):
                t.send_keys(key)
                t.wait_for(prompt, row=25)
                t.send_keys("M-c")
                t.send_text(name)
                t.send_keys("Enter")
                t.wait_for(" Path Not Found", row=25)
                t.send_keys("Escape")                # the message
                t.wait_for(prompt + " " + name, row=25)    # asked again, the name kept
                t.send_keys("Escape")                # the prompt
                t.wait_for(" Press ENTER To Select File", row=25)
        t.send_keys("C-q")
        t.wait_exit()
        self.assertEqual(sorted(os.listdir(self.dir)), before)
        self.assertEqual(os.listdir(os.path.join(self.dir, "notes")), ["cmt.txt"])


if __name__ == "__main__":
    unittest.main()
