"""Colour or monochrome from the terminal's terminfo entry and the environment: a
terminal whose name no list knows (mlterm) still gets colours, NO_COLOR takes them
away."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program  # noqa: E402

DROVER = program("drover")


def has_entry(term):
    return subprocess.call(["infocmp", term], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL) == 0 if shutil.which("infocmp") else False


class TerminalColours(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="drover-colours-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        with open(os.path.join(self.dir, "notes.txt"), "wb") as f:
            f.write(b"some text\r\n")

    def coloured_cells(self, env):
        t = Terminal([DROVER, "notes.txt"], cwd=self.dir, env=env)
        self.addCleanup(t.close)
        t.wait_for("Menu", row=25)
        return sum(1 for row in t.cells().buffer.values() for c in row.values()
                   if c.fg != "default" or c.bg != "default")

    def test_terminfo_entry_decides(self):
        if not has_entry("mlterm"):
            self.skipTest("no terminfo entry for mlterm (Debian package ncurses-term)")
        self.assertGreater(self.coloured_cells({"TERM": "mlterm"}), 80)
        self.assertEqual(self.coloured_cells({"TERM": "mlterm", "NO_COLOR": "1"}), 0)


if __name__ == "__main__":
    unittest.main()
