"""Two copies of drover running at once with the same TempDir: the second gets work
directories of its own, and neither one's exit removes the other's."""
import glob
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program  # noqa: E402

BIN = os.path.dirname(program("drover"))


class Instances(unittest.TestCase):
    def test_second_copy_works_in_its_own_directories(self):
        root = tempfile.mkdtemp(prefix="drover-inst-")
        self.addCleanup(shutil.rmtree, root, True)
        prog = os.path.join(root, "prog")
        os.mkdir(prog)
        shutil.copy2(os.path.join(BIN, "drover"), prog)
        docs = os.path.join(root, "docs")
        os.mkdir(docs)
        with open(os.path.join(docs, "a.txt"), "wb") as f:
            f.write(b"text\r\n")
        shared = os.path.join(prog, ")$(")

        first = Terminal([os.path.join(prog, "drover"), "a.txt"], cwd=docs)
        self.addCleanup(first.close)
        first.wait_for("Menu", row=25)
        second = Terminal([os.path.join(prog, "drover"), "a.txt"], cwd=docs)
        self.addCleanup(second.close)
        second.wait_for("Menu", row=25)
        own = [d for d in glob.glob(os.path.join(prog, "dr??????")) if os.path.isdir(d)]
        self.assertEqual(len(own), 1, os.listdir(prog))
        self.assertTrue(os.path.isdir(os.path.join(own[0], ")$(", ")$(")))

        first.send_keys("C-q")
        first.wait_exit()
        self.assertFalse(os.path.exists(shared))
        self.assertTrue(os.path.isdir(os.path.join(own[0], ")$(")))  # still the second's
        second.send_keys("C-q")
        second.wait_exit()
        self.assertFalse(os.path.exists(own[0]))


if __name__ == "__main__":
    unittest.main()
