"""Text of this system in a real terminal: a UTF-8 file with accents, CJK and emoji
shown one cell per character (wide ones two) and found with case folding, CJK and
emoji typed at the Find prompt, and a Debian package's compressed changelog shown as
its text."""
import glob
import gzip
import os
import sys
import unicodedata
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import open_file  # noqa: E402


UTF8_LINES = [
    "café naïve €",
    "中文 CJK line",
    "e\u0301té 😀 smile",
    "ΣΤΟΙΧΕΙΟ end",
]


def cells(text):
    """Terminal cells a text takes: wide characters two, joined marks none."""
    n = 0
    for ch in text:
        if unicodedata.combining(ch):
            continue
        n += 2 if unicodedata.east_asian_width(ch) in "WF" else 1
    return n


class LinuxText(unittest.TestCase):
    def start(self, name, content, ready="Menu", **kw):
        return open_file(self, name, content, "drover-linux-", ready, **kw)

    def highlighted(self, t, row):
        screen = t.cells()
        status = screen.buffer[24][0]
        line = screen.buffer[row - 1]
        return [c + 1 for c in range(1, 79) if line[c].bg == status.bg and line[c].fg == status.fg]

    def find(self, t, text):
        t.send_keys("C-f")
        t.wait_for(" Find:", row=25)
        t.send_keys("End")
        for _ in range(20):  # the field offers the last text
            t.send_keys("BSpace")
        t.wait_until(lambda: t.lines()[24].rstrip() == " Find:", "an empty field")
        t.send_text(text)
        t.send_keys("Enter")
        t.wait_for("Menu", row=25)

    def test_utf8_accents_cjk_and_emoji_show_and_find(self):
        t = self.start("utf8.txt", ("\n".join(UTF8_LINES) + "\n").encode())
        for i, text in enumerate(UTF8_LINES):
            t.wait_for(text, row=2 + i)
            line = t.lines()[1 + i]
            # The frame stays whole: the text's cells and the blanks fill 78 cells.
            self.assertTrue(line.startswith("│" + text), line)
            self.assertEqual(cells(line), 80, line)
            self.assertTrue(line.endswith("│"), line)
        # Found with folding (É typed for é), and lit on the match's own cells; each
        # search goes on from the last match.
        self.find(t, "CAFÉ")
        t.wait_until(lambda: self.highlighted(t, 2) == [2, 3, 4, 5], "café highlighted")
        self.find(t, "line")  # after two wide characters
        t.wait_until(lambda: self.highlighted(t, 3) == [11, 12, 13, 14], "line highlighted")
        self.find(t, "smile")  # after a joined mark and an emoji
        t.wait_until(lambda: self.highlighted(t, 4) == [9, 10, 11, 12, 13], "smile highlighted")
        self.find(t, "στ")  # Greek small letters the keyboard's page has find capitals
        t.wait_until(lambda: self.highlighted(t, 5) == [2, 3], "ΣΤ highlighted")
        # Sideways by characters: one step drops the whole 中.
        t.send_keys("Right")
        t.wait_for("│文 CJK line", row=3)
        t.wait_for("Col:2", row=25)

    def test_cjk_and_emoji_typed_at_the_find_prompt(self):
        lines = ["summer: été", "日本語 CJK", "smile 🙂 x 🙂"]
        t = self.start("typed.txt", ("\n".join(lines) + "\n").encode())
        t.wait_for(lines[2], row=4)
        # Each search goes on from the last match: the lines in their order.
        self.find(t, "ÉTÉ")  # folded: capitals of letters outside A to Z
        t.wait_until(lambda: self.highlighted(t, 2) == [10, 11, 12], "été highlighted")
        # The prompt shows what the terminal sent, wide characters in two cells.
        t.send_keys("C-f")
        t.wait_for(" Find: ÉTÉ", row=25)
        t.send_keys("End", "BSpace", "BSpace", "BSpace")
        t.wait_until(lambda: t.lines()[24].rstrip() == " Find:", "an empty field")
        t.send_text("日本")
        t.wait_for(" Find: 日本", row=25)
        t.send_keys("Enter")
        t.wait_for("Menu", row=25)
        t.wait_until(lambda: self.highlighted(t, 3) == [2, 3, 4, 5], "日本 highlighted")
        self.find(t, "🙂")
        t.wait_until(lambda: self.highlighted(t, 4) == [8, 9], "the first 🙂 highlighted")
        t.send_keys("Tab")  # Find next keeps the typed term
        t.wait_until(lambda: self.highlighted(t, 4) == [13, 14], "the second 🙂 highlighted")

    def test_page_437_text_is_unchanged(self):
        t = self.start("dos.txt", b"caf\x82 \xc9\xcd\xbb\r\n")
        t.wait_for("│café ╔═╗", row=2)

    def test_a_debian_changelog_gz_shows_as_text(self):
        found = sorted(glob.glob("/usr/share/doc/*/changelog.Debian.gz"))
        if not found:
            self.skipTest("no /usr/share/doc/*/changelog.Debian.gz on this machine")
        with open(found[0], "rb") as f:
            packed = f.read()
        first = gzip.decompress(packed).decode("utf-8", "replace").split("\n")[0]
        t = self.start("changelog.Debian.gz", packed)
        t.wait_for(first[:40], row=2)
        self.assertIn(".GZ ", t.lines()[24].upper())  # the compressed file's name

    def test_a_damaged_gz_shows_what_was_read(self):
        text = b"".join(b"entry %d of the log\n" % i for i in range(40000))
        packed = gzip.compress(text)
        t = self.start("cut.gz", packed[: len(packed) // 2], ready=" Compressed File Damaged (Shown As Far As Read)")
        t.wait_for("entry 0 of the log", row=2)
        t.send_keys("Escape")
        t.wait_for("Menu", row=25)


if __name__ == "__main__":
    unittest.main()
