"""Compressed files in a real terminal: a .Z file shown as its text through its 8.3
alias, printed and captured as that text; an edited .gz goes back compressed on Y (zcat
reads the change) and stays byte for byte on N, one inside a ZIP goes back into it
and one inside a tar is refused at once; an edited .Z, and the part of a damaged .gz
that could be read, never replace the file; a .taz opens as the archive it holds."""
import gzip
import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program_folders  # noqa: E402

TEXT = b"".join(b"line %d of the notes\r\n" % i for i in range(1, 41))


def read(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


class CompressedFiles(unittest.TestCase):
    def setUp(self):
        self.root, self.prog, self.docs = program_folders(self, "drover-compressed-")
        self.sed = os.path.join(self.root, "edit.sed")
        self.editor = os.path.join(self.root, "editor.sh")
        self.edited = os.path.join(self.root, "edited")  # left by each editor run
        with open(self.editor, "w") as f:
            f.write('#!/bin/sh\n[ -s "%s" ] && sed -i -f "%s" "$1"\ncp "$1" "%s"\nexit 0\n'
                    % (self.sed, self.sed, self.edited))
        os.chmod(self.editor, 0o755)
        self.port = os.path.join(self.root, "lpt1.out")

    def start(self, name, message=None, ready="Menu"):
        env = {"VISUAL": self.editor, "EDITOR": self.editor, "DROVER_LPT1": self.port}
        t = Terminal([os.path.join(self.prog, "drover"), name], cwd=self.docs, env=env)
        self.addCleanup(t.close)
        if message:  # shown over the window first
            t.wait_for(message, row=25)
            t.send_keys("Escape")
        if ready:
            t.wait_for(ready, row=25)
        return t

    def compressed_z(self, name, data=TEXT):
        if not shutil.which("compress"):
            self.skipTest("compress (ncompress) is not installed")
        with open(os.path.join(self.docs, name), "wb") as f:
            f.write(subprocess.run(["compress", "-c"], input=data, capture_output=True, check=True).stdout)
        return os.path.join(self.docs, name)

    def edit(self, t, script):
        with open(self.sed, "w") as f:
            f.write(script)
        if os.path.exists(self.edited):
            os.unlink(self.edited)
        t.send_keys("C-e")
        t.wait_until(lambda: os.path.exists(self.edited), "the editor to run")

    def test_z_is_shown_printed_and_captured_as_its_text(self):
        self.compressed_z("notes.text.Z")  # a long name: its alias ends in .Z
        t = self.start("notes.text.Z")
        t.wait_for("line 1 of the notes", row=2)
        self.assertIn(".Z ", t.lines()[24].upper())  # the compressed file's name
        t.send_keys("C-p")
        t.wait_until(lambda: (read(self.port) or b"").endswith(TEXT), "the printed text")
        t.wait_for("Menu", row=25)
        t.send_keys("C-c")
        t.wait_for(" Capture File: drover.cap", row=25)
        t.send_keys("Enter")
        t.wait_for("CAPTURE", row=25)
        t.send_keys("Enter")
        rows = b"".join(b"line %d of the notes\r\n" % i for i in range(1, 23))
        t.wait_until(lambda: (read(os.path.join(self.docs, "drover.cap")) or b"").endswith(rows), "the capture")
        # Keys typed during the flash are dropped: wait for the window's own colour.
        t.wait_until(lambda: t.cells().buffer[1][1].bg == t.cells().buffer[0][1].bg, "the end of the flash")
        t.send_keys("C-q")
        t.wait_exit()

    def test_a_compressed_tar_opens_as_an_archive(self):
        if not shutil.which("tar"):
            self.skipTest("tar is not installed")
        with open(os.path.join(self.docs, "notes.txt"), "wb") as f:
            f.write(TEXT)
        subprocess.run(["tar", "cf", "t.tar", "notes.txt"], cwd=self.docs, check=True)
        with open(os.path.join(self.docs, "t.tar"), "rb") as f:
            self.compressed_z("t.taz", f.read())
        t = self.start("t.taz", ready=None)
        t.wait_for(" ARCHIVE ", row=3)
        t.wait_for("notes    txt")
        t.send_keys("Down")
        t.send_keys("Enter")
        t.wait_for("line 1 of the notes", row=2)
        t.send_keys("C-q")
        t.wait_exit()

    def test_edited_gz_goes_back_on_yes_and_stays_on_no(self):
        path = os.path.join(self.docs, "notes.gz")
        with open(path, "wb") as f:
            f.write(gzip.compress(TEXT))
        os.chmod(path, 0o640)
        t = self.start("notes.gz")
        t.wait_for("line 1 of the notes", row=2)
        self.edit(t, "s/line 2 of/LINE TWO of/\n")
        edited = TEXT.replace(b"line 2 of", b"LINE TWO of")
        self.assertEqual(read(self.edited), edited)  # the editor had the text, not the bytes
        t.wait_for(" Update Compressed File [Y/n]?", row=25)
        t.send_text("y")
        t.wait_for("LINE TWO of the notes", row=3)
        t.wait_for("Menu", row=25)
        zcat = subprocess.run(["zcat", path], capture_output=True, check=True).stdout
        self.assertEqual(zcat, edited)
        self.assertEqual(os.stat(path).st_mode & 0o777, 0o640)  # its permissions kept
        self.assertEqual(sorted(os.listdir(self.docs)), ["notes.gz"])  # no file left beside it
        # N: the file stays byte for byte and the view shows its own text again.
        before = read(path)
        self.edit(t, "s/line 3 of/LINE THREE of/\n")
        t.wait_for(" Update Compressed File [Y/n]?", row=25)
        t.send_text("n")
        t.wait_for("Menu", row=25)
        t.wait_for("line 3 of the notes", row=4)
        self.assertEqual(read(path), before)
        t.send_keys("C-q")
        t.wait_exit()

    def test_edited_gz_inside_a_zip_goes_back_into_the_archive(self):
        if not (shutil.which("zip") and shutil.which("unzip")):
            self.skipTest("zip and unzip are not installed")
        with open(os.path.join(self.docs, "notes.gz"), "wb") as f:
            f.write(gzip.compress(TEXT))
        subprocess.run(["zip", "-q", "a.zip", "notes.gz"], cwd=self.docs, check=True)
        os.unlink(os.path.join(self.docs, "notes.gz"))
        archive = os.path.join(self.docs, "a.zip")
        t = self.start("a.zip", ready=None)  # the archive's list
        t.wait_for("notes    gz")
        t.send_keys("Down")
        t.send_keys("Enter")
        t.wait_for("line 1 of the notes", row=2)
        self.edit(t, "s/line 1 of/LINE ONE of/\n")
        t.wait_for(" Update Compressed File [Y/n]?", row=25)
        t.send_text("y")
        t.wait_for(" Update Archive File [Y/n]?", row=25)
        t.send_text("y")
        t.wait_for("LINE ONE of the notes", row=2)
        t.wait_for("Menu", row=25)
        member = subprocess.run(["unzip", "-p", archive, "notes.gz"], capture_output=True, check=True).stdout
        self.assertEqual(gzip.decompress(member), TEXT.replace(b"line 1 of", b"LINE ONE of"))
        t.send_keys("C-q")
        t.wait_exit()

    def test_edited_gz_inside_a_tar_is_refused_at_once(self):
        # An ar archive (a .deb's container) is only read here (tar archives are written).
        if not shutil.which("ar"):
            self.skipTest("ar is not installed")
        with open(os.path.join(self.docs, "notes.gz"), "wb") as f:
            f.write(gzip.compress(TEXT))
        subprocess.run(["ar", "rc", "t.deb", "notes.gz"], cwd=self.docs, check=True)
        os.unlink(os.path.join(self.docs, "notes.gz"))
        before = read(os.path.join(self.docs, "t.deb"))
        t = self.start("t.deb", ready=None)
        t.wait_for("notes    gz")
        t.send_keys("Down")
        t.send_keys("Enter")
        t.wait_for("line 1 of the notes", row=2)
        self.edit(t, "s/line 1 of/LINE ONE of/\n")
        # The archive takes no update: no question about the compressed file first.
        t.wait_for(" Not Supported For This Archive Type", row=25)
        t.send_keys("Escape")
        t.wait_for("Menu", row=25)
        t.wait_for("line 1 of the notes", row=2)
        self.assertEqual(read(os.path.join(self.docs, "t.deb")), before)
        t.send_keys("C-q")
        t.wait_exit()

    def test_edited_z_and_damaged_gz_are_kept_as_they_were(self):
        text = b"".join(b"entry %d of the log\n" % i for i in range(40000))
        packed = gzip.compress(text)
        with open(os.path.join(self.docs, "cut.gz"), "wb") as f:
            f.write(packed[: len(packed) // 2])  # written back, the rest would be lost
        damaged = " Compressed File Damaged (Shown As Far As Read)"
        for name, first, message in (("notes.Z", "line 1 of the notes", None), ("cut.gz", "entry 0 of", damaged)):
            if name.endswith(".Z"):
                self.compressed_z(name)
            path = os.path.join(self.docs, name)
            before = read(path)
            t = self.start(name, message)
            t.wait_for(first, row=2)
            self.edit(t, "1s/^/EDITED /\n")
            t.wait_for(" Compressed File Is Read-Only", row=25)
            t.send_keys("Escape")
            if message:
                t.wait_for(message, row=25)
                t.send_keys("Escape")
            t.wait_for("Menu", row=25)
            t.wait_for(first, row=2)
            self.assertNotIn("EDITED", t.lines()[1])
            self.assertEqual(read(path), before, name)
            t.send_keys("C-q")
            t.wait_exit()


if __name__ == "__main__":
    unittest.main()
