"""dBASE tables as they are found in the wild, in a real terminal: a Visual FoxPro
table with a memo file in code page 1251 shows its Cyrillic text and memo text record
by record, CTRL+F1 names the format, the code page and the memo file, Find finds memo
text, and CTRL+E and CTRL+K refuse the format with a message and leave it untouched.
The tables are made by python3-dbf."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program_folders  # noqa: E402

try:
    import dbf  # Debian's python3-dbf
except ImportError:
    print("SKIPPED: python3-dbf is not installed")
    sys.exit(77)

ROWS = [("Иванов", 12, "Первая заметка\r\nвторая строка"),
        ("Петров", -3, "Note of the second record: gooseberry"),
        ("Сидоров", 7, "")]


class DbaseFormats(unittest.TestCase):
    def setUp(self):
        self.root, self.prog, self.docs = program_folders(self, "drover-dbf-formats-")
        self.table = os.path.join(self.docs, "people.dbf")
        t = dbf.Table(self.table, "NAME C(12); QTY I; NOTES M", dbf_type="vfp", codepage="cp1251")
        t.open(dbf.READ_WRITE)
        for row in ROWS:
            t.append(row)
        t.close()

    def start(self, *args):
        # An editor that would change every line: the table must stay as it is.
        editor = os.path.join(self.root, "editor.sh")
        with open(editor, "w") as f:
            f.write('#!/bin/sh\nsed -i s/Q/X/ "$1"\n')
        os.chmod(editor, 0o755)
        t = Terminal([os.path.join(self.prog, "drover")] + list(args), cwd=self.docs,
                     env={"VISUAL": editor, "EDITOR": editor})
        self.addCleanup(t.close)
        t.wait_for("Menu", row=25)
        return t

    def snapshot(self):
        out = {}
        for n in os.listdir(self.docs):
            with open(os.path.join(self.docs, n), "rb") as f:
                out[n] = f.read()
        return out

    def test_records_information_find_and_refusals(self):
        before = self.snapshot()
        self.assertIn("people.fpt", before)
        t = self.start("people.dbf")
        t.wait_for(" 1/3 ", row=1)
        t.wait_for("NAME      : Иванов", row=2)
        t.wait_for("QTY       : 12", row=3)
        # The memo text on the field's row, its line break shown as a blank.
        t.wait_for("NOTES     : Первая заметка  вторая строка", row=4)
        t.send_keys("PageDown")
        t.wait_for(" 2/3 ", row=1)
        t.wait_for("QTY       : -3", row=3)
        t.send_keys("End")
        t.wait_for(" 3/3 ", row=1)
        t.wait_for("NAME      : Сидоров", row=2)

        t.send_keys("C-F1")
        t.wait_for(" dBASE Information ", row=3)
        lines = t.lines()
        self.assertEqual(lines[4][5:75].rstrip(), " " * 25 + "dBASE Type: Visual FoxPro")
        # Below the field list: the last lines come into view at END.
        t.send_keys("End")
        t.wait_for("Block Size: ")
        text = "\n".join(l[5:75].rstrip() for l in t.lines()[4:20])
        self.assertIn(" " * 26 + "Code Page: cp1251", text)
        self.assertIn(" " * 26 + "Memo File: PEOPLE.FPT", text)
        self.assertIn(" " * 25 + "Block Size: ", text)
        t.send_keys("Escape")
        t.wait_until(lambda: "dBASE Information" not in t.lines()[2], "the window closed")

        # Find looks into memo text, from the first record on.
        t.send_keys("Home")
        t.wait_for(" 1/3 ", row=1)
        t.send_keys("C-f")
        t.wait_for(" Find:", row=25)
        t.send_text("gooseberry")
        t.send_keys("Enter")
        t.wait_for(" 2/3 ", row=1)
        t.wait_for("gooseberry", row=4)

        for key in ("C-e", "C-k"):
            t.wait_for("Menu", row=25)
            t.send_keys(key)
            t.wait_for(" This DBF Type Is Read-Only", row=25)
            t.send_keys("Escape")  # a message waits for ESC
        t.wait_for("Menu", row=25)
        self.assertEqual(self.snapshot(), before)
        t.send_keys("C-q")
        t.wait_exit()

    def test_a_code_page_set_in_the_configuration(self):
        # A table without a language driver byte, its text in code page 866.
        path = os.path.join(self.docs, "plain.dbf")
        t = dbf.Table(path, "NAME C(12)", dbf_type="db3", codepage="cp866")
        t.open(dbf.READ_WRITE)
        t.append(("Жук",))
        t.close()
        with open(path, "r+b") as f:
            f.seek(29)
            f.write(b"\0")
        t = self.start("plain.dbf")
        t.wait_for(" 1/1 ", row=1)
        self.assertNotIn("Жук", t.lines()[1])
        t.send_keys("C-q")
        t.wait_exit()
        ini = os.path.join(self.prog, "DROVER.INI")
        with open(ini, "rb") as f:
            text = f.read()
        with open(ini, "wb") as f:
            f.write(text.replace(b"DBFPackBackup=1\r\n", b"DBFPackBackup=1\r\nDBFCodePage=cp866\r\n"))
        t = self.start("plain.dbf")
        t.wait_for("NAME      : Жук", row=2)
        t.send_keys("C-F1")
        t.wait_for("Code Page: cp866 (DROVER.INI)")
        t.send_keys("Escape")
        t.wait_until(lambda: "dBASE Information" not in t.lines()[2], "the window closed")
        t.wait_for("Menu", row=25)
        t.send_keys("C-q")
        t.wait_exit()


if __name__ == "__main__":
    unittest.main()
