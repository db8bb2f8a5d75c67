"""What a killed run left beside the configuration: the next start removes the new
configuration file a CTRL+T save of a dead process was writing, at once, and keeps
one of the same name that no dead run marked as its own."""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program_folders  # noqa: E402


def dead_pid():
    p = subprocess.Popen(["true"])
    p.wait()
    return p.pid


class Leftovers(unittest.TestCase):
    def setUp(self):
        self.root, self.prog, self.docs = program_folders(self, "drover-left-")

    def start(self):
        t = Terminal([os.path.join(self.prog, "drover")], cwd=self.docs)
        self.addCleanup(t.close)
        t.wait_for(" Press ENTER To Select File", row=25)
        t.send_keys("Escape")
        t.wait_exit()

    def test_a_dead_saves_new_configuration_goes_an_unmarked_one_stays(self):
        new = os.path.join(self.prog, "drnewini")
        for marked in (True, False):
            with self.subTest(marked=marked):
                with open(new, "wb") as f:
                    f.write(b"PrnSetupDefault=HALF")
                mark = os.path.join(self.prog, ".~drv-ini-%d-drnewini" % dead_pid())
                if marked:
                    os.link(new, mark)
                self.start()
                self.assertEqual(os.path.exists(new), not marked)
                self.assertFalse(os.path.exists(mark))
                with open(os.path.join(self.prog, "DROVER.INI"), "rb") as f:
                    self.assertIn(b"PrnSetupDefault=NOSETUP", f.read())


if __name__ == "__main__":
    unittest.main()
