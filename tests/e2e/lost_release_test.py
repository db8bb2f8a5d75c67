"""A mouse press whose release never comes (the button let go outside the window):
the next key still works in the view, in a line prompt and in the directory list,
and the program does not spin while it waits."""
import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program  # noqa: E402

DROVER = program("drover")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class LostRelease(unittest.TestCase):
    def assert_not_spinning(self, t, pid):
        # A busy loop takes about all of a core; a waiting program next to nothing.
        before, start = cpu_seconds(pid), time.time()
        time.sleep(1.0)
        used = cpu_seconds(pid) - before
        self.assertLess(used, 0.5 * (time.time() - start), "drover spins while it waits")

    def test_keys_work_after_a_press_without_release(self):
        d = tempfile.mkdtemp(prefix="drover-lost-")
        self.addCleanup(shutil.rmtree, d, True)
        with open(os.path.join(d, "a.txt"), "wb") as f:
            f.write(b"".join(b"line %d\r\n" % i for i in range(1, 60)))
        t = Terminal([DROVER, "a.txt"], cwd=d)
        self.addCleanup(t.close)
        t.wait_for("a.txt", row=25)
        pid = t.program_pid("drover")

        # The view: the press starts a drag that only a key can end.
        t.press(5, 5)
        self.assert_not_spinning(t, pid)
        t.send_keys("C-f")
        t.wait_for(" Find:", row=25)
        # A line prompt: a press beside the field waits for its release ...
        t.press(10, 30)
        self.assert_not_spinning(t, pid)
        t.send_keys("Escape")                    # ... which a key ends
        t.wait_for("Menu", row=25)
        self.assert_not_spinning(t, pid)

        # The directory list.
        t.send_keys("Escape")
        t.wait_for(" DOS ", row=3)
        t.press(12, 20)
        self.assert_not_spinning(t, pid)
        t.send_keys("C-q")
        t.wait_exit()


if __name__ == "__main__":
    unittest.main()
