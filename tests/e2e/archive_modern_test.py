"""Archives as they are used today, in a real terminal: SHIFT+F6 makes a tar.gz (or 7z,
zip, cpio ...) from the tagged files, the browser deletes a member from it by a rewrite;
an encrypted ZIP member asks for its password on row 25 (stars), says so when it is
wrong, and the right one is remembered for the archive's other members."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, list_entries, list_go_to, program  # noqa: E402

DROVER = program("drover")
CTRL_SPACE = "\x1b[27;5;32~"
FILES = {"alpha.txt": b"first member text\r\n", "beta.txt": b"second member\r\n"}


def have(tool):
    return shutil.which(tool) is not None


class ModernArchives(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="drover-modern-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        for name, text in FILES.items():
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(text)

    def listing(self, archive):
        return subprocess.run(["tar", "-tzf", archive], cwd=self.dir, capture_output=True,
                              timeout=60).stdout.decode()

    def test_create_then_delete_a_member(self):
        if not have("tar"):
            self.skipTest("tar is not installed")
        t = Terminal([DROVER], cwd=self.dir)
        self.addCleanup(t.close)
        t.wait_for(" Press ENTER To Select File", row=25)
        t.send_bytes(CTRL_SPACE)  # tag both files
        t.wait_for(" Enter Archive, Delete, Or Slide-Show Command", row=25)
        t.send_keys("S-F6")
        t.wait_for(" TAR/TGZ/TBZ/TXZ/TZS/7Z/ZIP/CPI Name:", row=25)
        t.send_text("pack.rar")  # not a kind written here: said, and asked again
        t.send_keys("Enter")
        t.wait_for(" Not Supported For This Archive Type", row=25)
        t.send_keys("Escape")
        t.wait_for(" TAR/TGZ/TBZ/TXZ/TZS/7Z/ZIP/CPI Name:", row=25)
        t.send_keys("M-c")
        t.send_text("pack.tgz")
        t.send_keys("Enter")
        t.wait_until(lambda: "pack     tgz " in list_entries(t), "the new archive listed")
        self.assertEqual(sorted(self.listing("pack.tgz").split()), ["alpha.txt", "beta.txt"])
        # In the browser: DELETE takes a member out, the other stays byte for byte.
        list_go_to(t, "pack     tgz ")
        t.send_keys("Enter")
        t.wait_for(" ARCHIVE ", row=3)
        list_go_to(t, "beta     txt ")
        t.send_keys("Delete")
        t.wait_for(" Delete [Y/n]?", row=25)
        t.send_text("y")
        t.wait_until(lambda: "beta     txt " not in list_entries(t) and "alpha    txt " in list_entries(t),
                     "the list without beta")
        # The list shows before the program waits for keys again (and empties the buffer).
        t.send_until("Escape", lambda: " DOS " in t.lines()[2], "the DOS list again")
        t.send_keys("C-q")
        t.wait_exit()
        self.assertEqual(self.listing("pack.tgz").split(), ["alpha.txt"])
        alpha = subprocess.run(["tar", "-xOzf", "pack.tgz", "alpha.txt"], cwd=self.dir,
                               capture_output=True, timeout=60).stdout
        self.assertEqual(alpha, FILES["alpha.txt"])
        self.assertFalse([n for n in os.listdir(self.dir) if "anyarc" in n])

    def test_7z_created_viewed_and_rewritten(self):
        """Our own 7z writer behind SHIFT+F6 and DELETE: 7z reads what lands on disk."""
        if not have("7z"):
            self.skipTest("7z is not installed")
        t = Terminal([DROVER], cwd=self.dir)
        self.addCleanup(t.close)
        t.wait_for(" Press ENTER To Select File", row=25)
        t.send_bytes(CTRL_SPACE)
        t.wait_for(" Enter Archive, Delete, Or Slide-Show Command", row=25)
        t.send_keys("S-F6")
        t.wait_for(" TAR/TGZ/TBZ/TXZ/TZS/7Z/ZIP/CPI Name:", row=25)
        t.send_text("pack.7z")
        t.send_keys("Enter")
        t.wait_until(lambda: "pack     7z  " in list_entries(t), "the new archive listed")
        test = subprocess.run(["7z", "t", "-bd", "pack.7z"], cwd=self.dir, capture_output=True, timeout=60)
        self.assertEqual(test.returncode, 0, test.stdout.decode())
        # Viewed in the browser, then a member deleted by a rewrite.
        list_go_to(t, "pack     7z  ")
        t.send_keys("Enter")
        t.wait_for(" ARCHIVE ", row=3)
        list_go_to(t, "alpha    txt ")
        t.send_keys("Enter")
        t.wait_for("first member text", row=2)
        t.send_keys("Escape")
        t.wait_for(" ARCHIVE ", row=3)
        list_go_to(t, "beta     txt ")
        t.send_keys("Delete")
        t.wait_for(" Delete [Y/n]?", row=25)
        t.send_text("y")
        t.wait_until(lambda: "beta     txt " not in list_entries(t) and "alpha    txt " in list_entries(t),
                     "the list without beta")
        # The list shows before the program waits for keys again (and empties the buffer).
        t.send_until("Escape", lambda: " DOS " in t.lines()[2], "the DOS list again")
        t.send_keys("C-q")
        t.wait_exit()
        alpha = subprocess.run(["7z", "x", "-so", "pack.7z", "alpha.txt"], cwd=self.dir,
                               capture_output=True, timeout=60)
        self.assertEqual(alpha.stdout, FILES["alpha.txt"])
        listed = subprocess.run(["7z", "l", "-ba", "pack.7z"], cwd=self.dir, capture_output=True,
                                timeout=60).stdout.decode()
        self.assertNotIn("beta.txt", listed)
        self.assertFalse([n for n in os.listdir(self.dir) if "anyarc" in n])

    def test_password_asked_said_wrong_and_remembered(self):
        if not have("zip"):
            self.skipTest("zip is not installed")
        subprocess.run(["zip", "-q", "-P", "open sesame", "locked.zip", "alpha.txt", "beta.txt"],
                       cwd=self.dir, check=True, timeout=60)
        for name in FILES:
            os.remove(os.path.join(self.dir, name))
        t = Terminal([DROVER], cwd=self.dir)
        self.addCleanup(t.close)
        t.wait_for(" Press ENTER To Select File", row=25)
        list_go_to(t, "locked   zip ")
        t.send_keys("Enter")
        t.wait_for(" ARCHIVE ", row=3)
        list_go_to(t, "alpha    txt ")
        t.send_keys("Enter")
        t.wait_for(" Password:", row=25)
        t.send_text("wrong")
        t.wait_until(lambda: t.lines()[24].startswith(" Password: *****"), "five stars")
        self.assertNotIn("wrong", t.lines()[24])
        t.send_keys("Enter")
        t.wait_for(" Wrong Password (Or Bad Archive)", row=25)
        t.send_keys("Escape")
        t.wait_for(" Password:", row=25)
        t.send_text("open sesame")
        t.send_keys("Enter")
        t.wait_for("first member text", row=2)
        t.send_keys("Escape")
        t.wait_for(" ARCHIVE ", row=3)
        # The other member takes the remembered password: no question.
        list_go_to(t, "beta     txt ")
        t.send_keys("Enter")
        t.wait_for("second member", row=2)
        t.send_keys("Escape")
        t.wait_for(" ARCHIVE ", row=3)
        # ESC at the question gives up after the archive was left and opened again.
        t.send_keys("Escape")
        t.wait_for(" DOS ", row=3)
        list_go_to(t, "locked   zip ")
        t.send_keys("Enter")
        t.wait_for(" ARCHIVE ", row=3)
        list_go_to(t, "alpha    txt ")
        t.send_keys("Enter")
        t.wait_for(" Password:", row=25)
        t.send_keys("Escape")
        t.wait_for(" Press ENTER To Select File", row=25)
        t.send_keys("Escape")
        t.wait_for(" DOS ", row=3)
        t.send_keys("C-q")
        t.wait_exit()


if __name__ == "__main__":
    unittest.main()
