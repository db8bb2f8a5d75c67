"""No command interpreter (no command.com beside drover, no COMSPEC): the editor, the
dBASE structure editor, archives and pictures cannot run, and each says what is
missing instead of doing nothing."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program  # noqa: E402

BIN = os.path.dirname(program("drover"))
MISSING = " COMMAND.COM Not Found"


class NoInterpreter(unittest.TestCase):
    def test_each_outside_program_says_what_is_missing(self):
        root = tempfile.mkdtemp(prefix="drover-nocmd-")
        self.addCleanup(shutil.rmtree, root, True)
        prog = os.path.join(root, "prog")
        shutil.copytree(BIN, prog)
        os.remove(os.path.join(prog, "command.com"))
        docs = os.path.join(root, "docs")
        os.mkdir(docs)
        with open(os.path.join(docs, "a.txt"), "wb") as f:
            f.write(b"some text\r\n")
        subprocess.run(["zip", "-q", "t.zip", "a.txt"], cwd=docs, check=True)
        with open(os.path.join(docs, "p.gif"), "wb") as f:
            f.write(b"GIF89a\x01\x00\x01\x00\x00\x00\x00;")
        t = Terminal([os.path.join(prog, "drover"), "a.txt"], cwd=docs,
                     wrap="unset COMSPEC; {cmd}")
        self.addCleanup(t.close)
        t.wait_for("some text")

        t.send_keys("C-e")                      # the editor
        t.wait_for(MISSING, row=25)
        t.send_keys("Escape")
        t.wait_for("Menu", row=25)
        t.send_keys("Escape")
        t.wait_for(" DOS ", row=3)
        t.send_keys("C-b")                      # the dBASE structure editor
        t.wait_for(" DBF Name:", row=25)
        t.send_text("new")
        t.send_keys("Enter")
        t.wait_for(MISSING, row=25)
        t.send_keys("Escape")
        t.wait_for(" Press ENTER To Select File", row=25)
        for entry in ("t        zip ", "p        gif "):
            with self.subTest(entry):
                rows = [line[62:75] for line in t.lines()[3:20]]
                want = rows.index(entry)
                for _ in range(want):
                    t.send_keys("Down")
                t.send_keys("Enter")
                t.wait_for(MISSING, row=25)
                t.send_keys("Escape")
                t.wait_for(" DOS ", row=3)
                t.wait_for(" Press ENTER To Select File", row=25)
                t.send_keys("Home")
        t.send_keys("C-q")
        t.wait_exit()


if __name__ == "__main__":
    unittest.main()
