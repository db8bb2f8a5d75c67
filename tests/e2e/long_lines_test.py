"""Lines longer than the view's block in a real terminal: every line after a long
one shows and counts, scrolling passes it as one line, CTRL+END reaches the end of a
megabyte line, and Find finds text inside it and after it."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import open_file  # noqa: E402


class LongLines(unittest.TestCase):
    def start(self, name, content):
        return open_file(self, name, content, "drover-long-")

    def window(self, t):
        return [line[1:79].rstrip() for line in t.lines()[1:23]]

    def test_the_lines_after_a_long_one_show_and_scroll(self):
        lines = [b"line %d" % i for i in range(1, 4)] + [b"q" * 20000] + [b"line %d" % i for i in range(5, 40)]
        t = self.start("seven.txt", b"\r\n".join(lines) + b"\r\n")
        t.wait_for("line 22", row=23)
        self.assertEqual(self.window(t)[3], "q" * 78)
        for bottom in range(23, 40):
            t.send_keys("Down")
            t.wait_for("line %d " % bottom, row=23)
        want = [("q" * 78 if n == 4 else "line %d" % n) for n in range(18, 40)]
        self.assertEqual(self.window(t), want)
        t.send_keys("Home")
        t.wait_for("line 22", row=23)
        t.send_keys("End")
        t.wait_for("line 39", row=23)
        t.wait_for("100%", row=25)
        t.send_keys("C-q")
        t.wait_exit()

    def test_a_megabyte_line_ends_on_screen_and_find_reaches_past_it(self):
        big = b"m" * (1 << 20) + b"TAIL"
        t = self.start("mega.txt", b"first\n" + big + b"\nafter\nneedle below\n")
        t.wait_for("after", row=4)
        t.send_keys("C-End")
        t.wait_for("Col:%d" % (len(big) - 77), row=25)
        self.assertEqual(t.lines()[2][1:79], "m" * 74 + "TAIL")
        t.send_keys("C-f")
        t.wait_for(" Find:", row=25)
        t.send_keys("End")
        for _ in range(20):
            t.send_keys("BSpace")
        t.send_keys("needle", "Enter")
        t.wait_until(lambda: any(r.startswith("needle below") for r in self.window(t)), "the match after the long line")
        t.send_keys("C-q")
        t.wait_exit()

    def test_a_fifty_megabyte_line_ends_on_screen_and_find_reaches_into_it_and_past_it(self):
        size = 50 << 20
        big = bytearray(b"abcdefghij" * (size // 10))
        far = size - 1000
        big[far:far + 6] = b"needle"
        big += b"TAIL"
        t = self.start("fifty.txt", b"first\r\n" + bytes(big) + b"\r\nafter\r\nneedle below\r\n")
        t.wait_for("after", row=4)
        t.send_keys("C-End")
        t.wait_for("Col:%d " % (len(big) - 77), row=25)
        self.assertEqual(t.lines()[2][1:79], big[-78:].decode())
        t.send_keys("C-Left")
        t.wait_for("Col:%d " % (len(big) - 77 - 78), row=25)
        self.assertEqual(t.lines()[2][1:79], big[-156:-78].decode())
        t.send_keys("C-Home")
        t.wait_for("Col:1 ", row=25)
        t.send_keys("C-f")
        t.wait_for(" Find:", row=25)
        t.send_keys("End")
        for _ in range(20):
            t.send_keys("BSpace")
        t.send_keys("needle", "Enter")
        t.wait_for("Col:%d " % (far + 1 + 6 - 78), row=25)
        self.assertEqual(t.lines()[2][73:79], "needle")
        t.send_keys("Tab")  # Find next
        t.wait_until(lambda: any(r.startswith("needle below") for r in self.window(t)), "the match after the long line")
        t.send_keys("C-q")
        t.wait_exit()

    def test_a_large_file_shows_its_percentage_once_counted_without_a_key(self):
        text = b"".join(b"line %d\r\n" % i for i in range(1, 2000001))  # about 24 MB
        t = self.start("large.txt", text)
        t.wait_for("line 22", row=23)
        t.wait_until(lambda: t.lines()[24].rstrip().endswith("0%"), "the percentage")
        t.send_keys("End")
        t.wait_for("line 2000000", row=23)
        t.wait_for("100%", row=25)
        t.send_keys("C-q")
        t.wait_exit()


if __name__ == "__main__":
    unittest.main()
