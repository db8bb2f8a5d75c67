"""The dBASE tools in a real terminal, on a table made by python3-dbf: CTRL+E edits the
record shown (keep, delete, undelete, append through the record file), CTRL+K packs,
CTRL+F1 shows the information window, CTRL+P prints through the .frm form with a
filter to the port and into a report file, CTRL+B makes a table from a structure typed
in the editor. python3-dbfread checks every table afterwards."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program_folders  # noqa: E402

import dbf  # noqa: E402  (Debian's python3-dbf)
import dbfread  # noqa: E402

PEOPLE = [("SMITH", "CA", 30), ("JONES", "NY", 41), ("BROWN", "CA", 25), ("WHITE", "TX", 50)]


def read(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def table_rows(path):
    t = dbfread.DBF(path, load=True, ignore_missing_memofile=True)
    return ([(r["NAME"], r["STATE"], r["AGE"]) for r in t.records],
            [(r["NAME"], r["STATE"], r["AGE"]) for r in t.deleted])


class DbaseTools(unittest.TestCase):
    def setUp(self):
        self.root, self.prog, self.docs = program_folders(self, "drover-dbf-")
        self.table = os.path.join(self.docs, "people.dbf")
        t = dbf.Table(self.table, "NAME C(12); STATE C(2); AGE N(3,0)", codepage="cp437")
        t.open(dbf.READ_WRITE)
        for row in PEOPLE:
            t.append(row)
        t.close()
        # The "editor" applies the sed script or writes the text the test left for it,
        # as a user saving the file would.
        self.sed = os.path.join(self.root, "edit.sed")
        self.new = os.path.join(self.root, "edit.new")
        self.editor = os.path.join(self.root, "editor.sh")
        with open(self.editor, "w") as f:
            f.write('#!/bin/sh\n[ -f "%s" ] && sed -i -f "%s" "$1"\n[ -f "%s" ] && cat "%s" > "$1"\nexit 0\n'
                    % (self.sed, self.sed, self.new, self.new))
        os.chmod(self.editor, 0o755)
        self.port = os.path.join(self.root, "lpt1.out")

    def start(self, *args):
        env = {"VISUAL": self.editor, "EDITOR": self.editor, "DROVER_LPT1": self.port,
               "DROVER_PRN": self.port}
        t = Terminal([os.path.join(self.prog, "drover")] + list(args), cwd=self.docs, env=env)
        self.addCleanup(t.close)
        t.wait_for("Menu", row=25)
        return t

    def edit(self, t, sed, indicator, row=1):
        with open(self.sed, "w") as f:
            f.write(sed)
        t.send_keys("C-e")
        t.wait_for(indicator, row=row)
        t.wait_for("Menu", row=25)

    def test_edit_the_record_shown_then_pack(self):
        t = self.start("people.dbf")
        t.wait_for(" 1/4 ", row=1)
        for n in (2, 3):
            t.send_keys("PageDown")
            t.wait_for(" %d/4 " % n, row=1)
        t.wait_for("BROWN")
        # Each marker on the third record: kept with a change, deleted, undeleted,
        # appended as a copy (the view then shows the new last record).
        self.edit(t, "s/BROWN/GREEN/\n", "GREEN", row=2)
        self.assertIn(" 3/4 ", t.lines()[0])
        self.edit(t, "1s/<< >>/<<->>/\n", " [DELETED] 3/4 ")
        self.assertEqual(table_rows(self.table)[1], [("GREEN", "CA", 25)])
        self.edit(t, "1s/<<->>/<< >>/\n", "─ 3/4 ")
        self.edit(t, "1s/<< >>/<<+>>/\ns/GREEN/GRAY/\n", " 5/5 ")
        t.wait_for("GRAY")
        self.assertEqual(table_rows(self.table),
                         ([("SMITH", "CA", 30), ("JONES", "NY", 41), ("GREEN", "CA", 25),
                           ("WHITE", "TX", 50), ("GRAY", "CA", 25)], []))
        # An unknown marker writes nothing.
        self.edit(t, "1s/<< >>/<<?>>/\ns/GRAY/BLACK/\n", " 5/5 ")
        self.assertEqual(table_rows(self.table)[0][-1], ("GRAY", "CA", 25))
        # Delete the first and the last record, then pack: the backup is gone afterwards.
        t.send_keys("Home")
        t.wait_for(" 1/5 ", row=1)
        self.edit(t, "1s/<< >>/<<->>/\n", " [DELETED] 1/5 ")
        t.send_keys("End")
        t.wait_for(" 5/5 ", row=1)
        self.edit(t, "1s/<< >>/<<->>/\n", " [DELETED] 5/5 ")
        t.send_keys("C-k")
        t.wait_for(" 1/3 ", row=1)
        t.wait_for("JONES")
        self.assertEqual(table_rows(self.table),
                         ([("JONES", "NY", 41), ("GREEN", "CA", 25), ("WHITE", "TX", 50)], []))
        with open(self.table, "rb") as f:
            data = f.read()
        self.assertEqual(len(data), 129 + 3 * 18 + 1)
        self.assertEqual(data[-1:], b"\x1a")
        self.assertEqual(sorted(os.listdir(self.docs)), ["people.dbf"])
        t.send_keys("C-q")
        t.wait_exit()

    def test_pack_asks_before_it_replaces_a_file_of_the_users(self):
        bak = os.path.join(self.docs, "people.bak")
        with open(bak, "wb") as f:
            f.write(b"my own notes")
        before = read(self.table)
        t = self.start("people.dbf")
        t.wait_for(" 1/4 ", row=1)
        self.edit(t, "1s/<< >>/<<->>/\n", " [DELETED] 1/4 ")
        deleted = read(self.table)
        # ENTER keeps the file; the backup the pack needs cannot be made, so no pack.
        t.send_keys("C-k")
        t.wait_for(" PEOPLE.BAK Exists.  Replace It [y/N]?", row=25)
        t.send_keys("Enter")
        t.wait_for("Menu", row=25)
        t.wait_for(" [DELETED] 1/4 ", row=1)
        self.assertEqual(read(bak), b"my own notes")
        self.assertEqual(read(self.table), deleted)
        self.assertNotEqual(deleted, before)
        # Y replaces it: the pack runs and its backup is gone afterwards.
        t.send_keys("C-k")
        t.wait_for(" PEOPLE.BAK Exists.  Replace It [y/N]?", row=25)
        t.send_keys("y")
        t.wait_for(" 1/3 ", row=1)
        self.assertEqual(table_rows(self.table)[0][0], ("JONES", "NY", 41))
        self.assertEqual(sorted(os.listdir(self.docs)), ["people.dbf"])
        t.send_keys("C-q")
        t.wait_exit()

    def test_information_window(self):
        t = self.start("people.dbf")
        before = t.lines()
        t.send_keys("C-F1")
        t.wait_for(" dBASE Information ", row=3)
        lines = t.lines()
        self.assertEqual(lines[24].rstrip(), " Press ESC To Cancel")
        self.assertEqual(lines[4][5:75].rstrip(), " " * 25 + "dBASE Type: dBASE III")
        self.assertEqual(lines[6][5:75].rstrip(), " " * 24 + "Header Size: 129")
        self.assertEqual(lines[14][5:75].rstrip(),
                         "      NAME                  C              12               0")
        t.send_keys("Escape")
        t.wait_until(lambda: t.lines() == before, "the screen as it was")
        t.send_keys("C-q")
        t.wait_exit()

    def test_print_through_the_form_with_a_filter(self):
        with open(os.path.join(self.docs, "people.frm"), "wb") as f:
            f.write(b'EvalExp: ("@STATE" = "ca") && ("@AGE" < "30")\r\nName: @NAME        !\r\n')
        expected = (b'EvalExp: ("@STATE" = "CA") && ("@AGE" < "30")\r\n'
                    b"Name: BROWN        !\r\n\x0c\r\n")
        t = self.start("people.dbf")
        # To the printer: the DEFAULT configuration (no setup bytes) and the report.
        t.send_keys("C-p")
        t.wait_for(" Print To (P=Printer, F=File): P", row=25)
        t.send_keys("Enter")
        t.wait_until(lambda: read(self.port) == expected, "the report on the port")
        # Into the proposed report file; "f" is taken as F.
        t.wait_for("Menu", row=25)
        t.send_keys("C-p")
        t.wait_for(" Print To (P=Printer, F=File): P", row=25)
        t.send_keys("BSpace")
        t.send_text("f")
        t.send_keys("Enter")
        t.wait_for(" File Name: people.rpt", row=25)
        t.send_keys("Enter")
        report = os.path.join(self.docs, "people.rpt")
        t.wait_until(lambda: read(report) == expected, "the report file")
        t.wait_for("Menu", row=25)
        t.send_keys("C-q")
        t.wait_exit()

    def test_create_a_table_from_a_typed_structure(self):
        with open(self.new, "wb") as f:
            f.write(b"A comment line\r\nNAME: [C                   ]\r\n"
                    b"PRICE: [N.2     ]\r\nBORN: [D]\r\n")
        t = self.start("people.dbf")
        t.send_keys("C-b")
        t.wait_for(" DBF Name:", row=25)
        t.send_text("sales")
        t.send_keys("Enter")
        t.wait_for(" Create DBF Structure [Y/n]?", row=25)
        t.send_text("y")
        t.wait_for("Menu", row=25)
        path = os.path.join(self.docs, "sales.dbf")
        t.wait_until(lambda: os.path.exists(path) and os.path.getsize(path) == 130, "the new table")
        table = dbfread.DBF(path, load=True)
        self.assertEqual([(f.name, f.type, f.length, f.decimal_count) for f in table.fields],
                         [("NAME", "C", 20, 0), ("PRICE", "N", 8, 2), ("BORN", "D", 8, 0)])
        self.assertEqual((table.header.numrecords, table.header.recordlen), (0, 37))
        t.send_keys("C-q")
        t.wait_exit()


if __name__ == "__main__":
    unittest.main()
