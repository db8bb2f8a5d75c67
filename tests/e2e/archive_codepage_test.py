"""Members of DOS archives whose names hold code page 866 bytes (made by Debian's arc and
arj), with ArcCodePage and ArjCodePage set to 866 in DROVER.INI: ENTER shows the member
(retrieved under its listing name), and CTRL+U and CTRL+ENTER put it on disk under its
name as UTF-8, after the view and after a folder that is not there."""
import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, list_entries, list_go_to, program_folders  # noqa: E402

STORED = bytes([0x8F, 0xE0, 0xA8]) + b".TXT"  # При.TXT in code page 866
ON_DISK = "\u041f\u0440\u0438.TXT"


def add_ini_lines(prog, after, lines):
    """Puts `lines` into prog's DROVER.INI after the line `after`."""
    ini = os.path.join(prog, "DROVER.INI")
    with open(ini, "rb") as f:
        text = f.read().split(b"\r\n")
    at = text.index(after) + 1
    with open(ini, "wb") as f:
        f.write(b"\r\n".join(text[:at] + lines + text[at:]))


class CodePageMembers(unittest.TestCase):
    def setUp(self):
        if shutil.which("arc") is None or shutil.which("arj") is None:
            self.skipTest("Debian's arc or arj is not installed")
        self.root, self.prog, self.docs = program_folders(self, "drover-cpnames-")
        add_ini_lines(self.prog, b"[ARCHIVE]", [b"ArcCodePage=866", b"ArjCodePage=866"])
        d = os.fsencode(self.docs)
        with open(os.path.join(d, STORED), "wb") as f:
            f.write(b"cyrillic text\r\n")
        for argv in ([b"arc", b"a", b"cp.arc", STORED], [b"arj", b"a", b"cp.arj", STORED]):
            subprocess.run(argv, cwd=d, check=True, stdout=subprocess.DEVNULL, timeout=60)
        os.remove(os.path.join(d, STORED))
        for sub in ("out", "out2"):
            os.mkdir(os.path.join(self.docs, sub))

    def extracted(self, sub):
        return sorted(os.listdir(os.path.join(self.docs, sub)))

    def test_view_then_extract_under_the_utf8_name(self):
        t = Terminal([os.path.join(self.prog, "drover")], cwd=self.docs)
        self.addCleanup(t.close)
        t.wait_for(" Press ENTER To Select File", row=25)
        for archive, sub in (("cp       arc ", "out"), ("cp       arj ", "out2")):
            with self.subTest(archive):
                list_go_to(t, archive)
                t.send_keys("Enter")
                t.wait_for(" ARCHIVE ", row=3)
                t.wait_until(lambda: list_entries(t)[1].startswith("x~"), "the member's listing name")
                member = list_entries(t)[1]
                list_go_to(t, member)
                t.wait_for("???.TXT", row=24)            # При: no such letters in the 80x25 cells
                t.send_keys("Enter")                     # retrieved and shown
                t.wait_for("cyrillic text", row=2)
                t.send_keys("Escape")
                t.wait_for(" ARCHIVE ", row=3)
                # CTRL+U: a folder that is not there first, then the real one
                t.send_keys("C-u")
                t.wait_for(" Work Directory:", row=25)
                t.send_keys("M-c")
                t.send_text("nothere")
                t.send_keys("Enter")
                t.wait_for(" Path Not Found", row=25)
                t.send_keys("Escape")
                t.wait_for(" Work Directory:", row=25)
                t.send_keys("M-c")
                t.send_text(sub)
                t.send_keys("Enter")
                t.wait_until(lambda: self.extracted(sub) == [ON_DISK], "extracted as " + ON_DISK)
                t.wait_for(" Press ENTER To Select File (Or ESC To Exit Archive)", row=25)
                with open(os.path.join(self.docs, sub, ON_DISK), "rb") as f:
                    self.assertEqual(f.read(), b"cyrillic text\r\n")
                # CTRL+ENTER again into the same folder: replaced, still one file
                os.remove(os.path.join(self.docs, sub, ON_DISK))
                t.send_bytes("\x1b[27;5;13~")
                t.wait_until(lambda: self.extracted(sub) == [ON_DISK], "extracted again")
                t.wait_for(" Press ENTER To Select File (Or ESC To Exit Archive)", row=25)
                t.send_keys("Escape")
                t.wait_for(" DOS ", row=3)
        t.send_keys("C-q")
        t.wait_exit()
        self.assertEqual(sorted(os.listdir(self.docs)), ["cp.arc", "cp.arj", "out", "out2"])


if __name__ == "__main__":
    unittest.main()
