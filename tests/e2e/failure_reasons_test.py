"""Failures whose message names the real reason: a link member of an archive is not
extracted (not a full disk or a bad archive), and a folder the user may not read is
not a drive that does not answer."""
import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, list_go_to, program_folders, set_ini  # noqa: E402


class FailureReasons(unittest.TestCase):
    def setUp(self):
        self.root, self.prog, self.docs = program_folders(self, "drover-why-")
        os.chmod(self.root, 0o755)

    def test_a_link_member_says_it_is_a_link(self):
        if shutil.which("tar") is None:
            self.skipTest("tar is not installed")
        with open(os.path.join(self.docs, "real.txt"), "wb") as f:
            f.write(b"real text\r\n")
        os.symlink("real.txt", os.path.join(self.docs, "ln.txt"))
        subprocess.run(["tar", "cf", "t.tar", "real.txt", "ln.txt"], cwd=self.docs, check=True)
        for name in ("real.txt", "ln.txt"):
            os.remove(os.path.join(self.docs, name))
        t = Terminal([os.path.join(self.prog, "drover"), "t.tar"], cwd=self.docs)
        self.addCleanup(t.close)
        t.wait_for("real     txt")
        list_go_to(t, "ln       txt".ljust(13))
        t.send_keys("Enter")
        t.wait_for(" Error Extracting (Member Is A Link, Not A File)", row=25)
        # The plain member beside it still comes out.
        t.send_keys("Escape")
        t.wait_until(lambda: "Error" not in t.lines()[24], "the message gone")
        list_go_to(t, "real     txt".ljust(13))
        t.send_keys("Enter")
        t.wait_for("real text", row=2)

    def test_a_folder_that_cannot_be_read_says_so(self):
        os.mkdir(os.path.join(self.docs, "locked"))
        with open(os.path.join(self.docs, "locked", "a.txt"), "wb") as f:
            f.write(b"hidden\r\n")
        os.chmod(os.path.join(self.docs, "locked"), 0)
        argv = [os.path.join(self.prog, "drover")]
        if os.geteuid() == 0:
            # root reads every folder: run the program as a user who may not
            if shutil.which("setpriv") is None:
                self.skipTest("setpriv is not installed")
            argv = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + argv
            # the work directories go beside the program, in a folder that user may use
            os.chmod(self.prog, 0o1777)
            for d, _, files in os.walk(self.prog):
                for f in files:
                    os.chmod(os.path.join(d, f), 0o755)
        set_ini(self.prog, "TempDir", b"")
        t = Terminal(argv, cwd=self.docs)
        self.addCleanup(t.close)
        t.wait_for(" Press ENTER To Select File", row=25)
        list_go_to(t, "LOCKED".ljust(13))
        t.send_keys("Enter")
        t.wait_for(" Cannot Read Directory (Permission Denied)", row=25)
        # ESC: the folder it came from is listed again.
        t.send_keys("Escape")
        t.wait_for(" Press ENTER To Select File", row=25)
        self.assertIn("DOCS", t.lines()[23])


if __name__ == "__main__":
    unittest.main()
