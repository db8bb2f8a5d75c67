"""Scrolling the text view by holding the left button in a real terminal: the window
follows while the button is held, and stops when it comes up."""
import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program  # noqa: E402

DROVER = program("drover")


class ViewDrag(unittest.TestCase):
    def test_held_drag_scrolls_on_screen_until_released(self):
        folder = tempfile.mkdtemp(prefix="drover-drag-")
        self.addCleanup(shutil.rmtree, folder, True)
        with open(os.path.join(folder, "long.txt"), "wb") as f:
            f.write(b"".join(b"line %d\r\n" % i for i in range(1, 5001)))
        t = Terminal([DROVER, "long.txt"], cwd=folder)
        self.addCleanup(t.close)
        t.wait_for("line 1 ", row=2)

        def top():
            return int(t.lines()[1][1:79].split()[1])

        # Press in the window and move more than 3 rows down, then hold still.
        t.press(10, 30)
        t.move(15, 30, button=0)
        t.wait_until(lambda: top() > 5, "the window scrolling while the button is held")
        first = top()
        t.wait_until(lambda: top() > first, "the window still scrolling")
        t.release(15, 30)
        # No key is read while the button is held, so HOME is taken only after the
        # release; after it the window stays at the top.
        t.send_until("Home", lambda: top() == 1, "the window at the top after the release")
        time.sleep(0.5)
        self.assertEqual(top(), 1)
        t.send_keys("C-q")
        t.wait_exit()


if __name__ == "__main__":
    unittest.main()
