"""CTRL+C (byte 3) pressed while the program waits for a key: the wait goes on sleeping,
it never turns into a loop that burns the processor until the next key."""
import os
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program  # noqa: E402

DROVER = program("drover")
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


class BreakInWaits(unittest.TestCase):
    def setUp(self):
        # a short 8.3 root: the archivers' command lines name these folders
        self.root = "/tmp/bw%06d" % (os.getpid() % 1000000)
        shutil.rmtree(self.root, True)
        os.mkdir(self.root)
        self.addCleanup(shutil.rmtree, self.root, True)
        self.prog = os.path.join(self.root, "prog")
        shutil.copytree(os.path.dirname(DROVER), self.prog)
        self.docs = os.path.join(self.root, "docs")
        os.mkdir(self.docs)
        with open(os.path.join(self.docs, "a.txt"), "wb") as f:
            f.write(b"text\r\n")
        if shutil.which("zip") is None:
            self.skipTest("zip is not installed")
        subprocess.run(["zip", "-q", "t.zip", "a.txt"], cwd=self.docs, check=True)

    def assert_idle(self, t, where):
        """After CTRL+C the waiting program uses (almost) no processor time: a busy
        loop would use all of the second measured."""
        pid = t.program_pid("drover")
        t.send_keys("C-c")
        time.sleep(0.3)
        before = cpu_seconds(pid)
        time.sleep(1.5)
        used = cpu_seconds(pid) - before
        self.assertLess(used, 0.5, "%s: %.2f s of processor time in 1.5 s" % (where, used))

    def test_directory_list_and_help_window(self):
        t = Terminal([os.path.join(self.prog, "drover")], cwd=self.docs)
        self.addCleanup(t.close)
        t.wait_for(" Press ENTER To Select File", row=25)
        self.assert_idle(t, "directory list")
        # The list still answers keys afterwards.
        t.send_keys("F1")
        t.wait_until(lambda: " Press ENTER To Select File" not in t.lines()[24], "the help window")
        self.assert_idle(t, "help window")
        t.send_keys("Escape")
        t.wait_for(" Press ENTER To Select File", row=25)

    def test_archive_list(self):
        t = Terminal([os.path.join(self.prog, "drover"), "t.zip"], cwd=self.docs)
        self.addCleanup(t.close)
        t.wait_for("a        txt")
        self.assert_idle(t, "archive list")
        t.send_keys("Down", "Enter")
        t.wait_for("text", row=2)


if __name__ == "__main__":
    unittest.main()
