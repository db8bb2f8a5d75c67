"""Every record and field of the dBASE tables of the corpus, and of tables python3-dbf
writes in each format it writes (dBASE III with memo, FoxPro, Visual FoxPro with memo,
several code pages), as our dBASE tools read them (tests/dbf_dump), against
python3-dbfread's reading with the table's code page applied."""
import datetime
import decimal
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import corpus_util  # noqa: E402

CORPUS = corpus_util.corpus_dir("dbf")
try:
    import dbf as pydbf
    import dbfread
    from dbfread.codepages import codepages
    from dbfread.memo import BinaryMemo
except ImportError:
    print("SKIPPED: python3-dbf or python3-dbfread is not installed")
    sys.exit(77)

DUMP = os.path.join(os.environ.get("DROVER_TEST_BIN_DIR", ""), "dbf_dump")
MULTI_BYTE = {"cp932", "cp936", "cp949", "cp950"}


def dump(path, code_page=None):
    args = [DUMP, os.path.abspath(path)] + ([code_page] if code_page else [])
    rc, out, err = corpus_util.run(args)
    return rc, json.loads(out.decode("utf-8")) if out else None


def encoding_of(path, forced=None):
    """The page our tools read a table in: the forced one, the language driver's, or
    437 (the screen's own) when the byte names none."""
    if forced:
        return forced
    with open(path, "rb") as f:
        driver = f.read(32)[29]
    return codepages[driver][0] if driver in codepages and driver != 0 else "cp437"


def expected_text(field_type, value, version):
    """A dbfread value as our tools show it (text, numbers, dates and logicals of the
    dBASE III kind are compared through dbfread's own reading of our text)."""
    if value is None:
        return None
    if isinstance(value, BinaryMemo) or (isinstance(value, bytes) and field_type in "GPB"):
        return "(binary, %d bytes)" % len(value)
    if isinstance(value, bytes):
        return value.hex().upper()
    if isinstance(value, bool):
        return value
    if isinstance(value, datetime.datetime):
        return str(value)
    if isinstance(value, (decimal.Decimal, float)) and field_type in "YBO":
        return str(value)
    if isinstance(value, int) and field_type in "I+":
        return str(value)
    return value


def ours_as_peer(field_type, text):
    """Our shown text of a dBASE III kind field, read the way dbfread reads bytes."""
    if field_type in "CV":
        return text.rstrip("\0 ")
    if field_type in "NF":
        data = text.strip().strip("*")
        if not data:
            return None
        try:
            return int(data)
        except ValueError:
            return float(data.replace(",", "."))
    if field_type == "D":
        if text.strip(" 0") == "":
            return None
        return datetime.date(int(text[:4]), int(text[4:6]), int(text[6:8]))
    if field_type == "L":
        return True if text in "TtYy" else False if text in "FfNn" else None
    return text


class DbfCorpus(unittest.TestCase):
    def compare(self, path, forced=None):
        rc, ours = dump(path, forced)
        self.assertEqual(rc, 0, "%s does not open: %s" % (path, ours))
        enc = encoding_of(path, forced)
        peer = dbfread.DBF(path, encoding=enc, ignore_missing_memofile=True,
                           char_decode_errors="replace", recfactory=None)
        self.assertEqual(ours["memoMissing"], peer.memofilename is None and
                         any(f.type in "MGP" for f in peer.fields), path)
        # Names: the first 10 bytes, ASCII letters in upper case.
        names = [bytes(c - 32 if 97 <= c <= 122 else c for c in
                       f.name.encode(enc, "replace")[:10]).decode(enc, "replace")
                 for f in peer.fields]
        self.assertEqual([f["name"] for f in ours["fields"]], names, path)
        # dbfread reads a record flagged with anything but a blank or "*" as neither.
        live = [r for r in ours["records"] if r["flag"] == " "]
        gone = [r for r in ours["records"] if r["flag"] == "*"]
        for mine, theirs in ((live, list(peer.records)), (gone, list(peer.deleted))):
            self.assertEqual(len(mine), len(theirs), path)
            for n, (a, b) in enumerate(zip(mine, theirs)):
                for f, (_, peer_value), value, shown in zip(peer.fields, b, a["values"],
                                                            a["shown"]):
                    where = "%s record %d field %s" % (os.path.basename(path), n + 1, f.name)
                    t = f.type
                    if t in "MGPB" and ours["memoMissing"]:
                        continue  # shown as stored; dbfread has nothing
                    want = expected_text(t, peer_value, ours["format"])
                    if t in "CVNFDL":
                        got = ours_as_peer(t, value)
                    elif t in "MGPB":
                        got, want = value, want if want is not None else ""  # both blank
                    elif t in "T@" and value == "":
                        got = None
                    else:
                        got = value
                    if enc in MULTI_BYTE and isinstance(want, str):
                        continue  # shown as stored: the screen has no such letters
                    self.assertEqual(got, want, where)
                    if t in "CV":
                        # The view: every letter its display page has, the others "?".
                        self.assertEqual(len(shown), len(value), where)
                        for x, y in zip(shown, value):
                            if x != y and y >= " ":  # control bytes show as glyphs
                                self.assertEqual(x, "?", where)
        return ours

    def test_corpus_tables(self):
        names = sorted(n for n in os.listdir(CORPUS) if n.lower().endswith(".dbf"))
        compared = 0
        for name in names:
            path = os.path.join(CORPUS, name)
            version = open(path, "rb").read(1)[0]
            with self.subTest(table=name):
                if version == 0x02:
                    rc, ours = dump(path)
                    self.assertNotEqual(rc, 0, "dBASE II is shown as text")
                elif version in (0x04, 0x8C):
                    # dbfread cannot read dBASE 7; its autoincrement counts 1, 2, 3 ...
                    rc, ours = dump(path)
                    self.assertEqual(rc, 0)
                    self.assertEqual(ours["format"], "dBASE 7")
                    ids = [r["values"][0] for r in ours["records"]]
                    self.assertEqual(ids, [str(i + 1) for i in range(len(ids))])
                else:
                    self.compare(path)
                    compared += 1
        self.assertGreaterEqual(compared, 15)

    def test_a_named_code_page_overrides_the_driver_byte(self):
        # The Cyrillic table of the corpus holds UTF-8 with no driver byte: read as 437
        # it is mojibake, exactly as dbfread reads it in 437.
        path = os.path.join(CORPUS, "infused-dbase_03_cyrillic.dbf")
        ours = self.compare(path, "cp866")
        self.assertEqual(ours["codePage"], "cp866")
        self.assertEqual(ours["displayPage"], 866)

    def test_cp1251_text_is_shown_in_cyrillic(self):
        ours = self.compare(os.path.join(CORPUS, "infused-cp1251.dbf"))
        self.assertEqual(ours["displayPage"], 866)
        self.assertEqual(ours["records"][1]["shown"][1].rstrip(), "больничное")

    def test_tables_python3_dbf_writes(self):
        tables = [
            ("db3memo", "db3", "NAME C(20); PRICE N(8,2); BORN D; OK L; NOTES M", "cp437"),
            ("fox850", "fp", "NAME C(20); PRICE N(8,2); BORN D; OK L; NOTES M; RATE F(10,3)", "cp850"),
            ("vfp1251", "vfp", "NAME C(20); QTY I; PRICE Y; WHEN T; RATE B; NOTES M; BORN D", "cp1251"),
            ("vfp852", "vfp", "NAME C(20); NOTES M", "cp852"),
            ("vfp1252", "vfp", "NAME C(20); NOTES M", "cp1252"),
            ("db3866", "db3", "NAME C(20); NOTES M", "cp866"),
        ]
        words = {"cp437": "Müller", "cp850": "Ärger", "cp1251": "Привет мир",
                 "cp852": "Łódź żółw", "cp1252": "Café crème", "cp866": "Съешь ещё"}
        with corpus_util.scratch() as work:
            for name, kind, spec, cp in tables:
                with self.subTest(table=name):
                    path = os.path.join(work, name + ".dbf")
                    t = pydbf.Table(path, spec, dbf_type=kind, codepage=cp)
                    t.open(pydbf.READ_WRITE)
                    fields = t.field_names
                    for i in range(40):
                        row = {}
                        for f in fields:
                            ft = t.field_info(f)[0]
                            ft = chr(ft) if isinstance(ft, int) else str(ft)
                            row[f] = {
                                "C": "%s %d" % (words[cp], i),
                                "M": ("%s\r\nline two %d " % (words[cp], i)) * (i % 5) if i % 7 else "",
                                "N": i * 1.25, "F": -i / 8.0, "I": i * 1000 - 7, "Y": i * 1.5,
                                "B": i / 3.0, "D": datetime.date(1990 + i, 1 + i % 12, 1 + i % 28),
                                "T": datetime.datetime(2001, 2, 3, 4, 5, i % 60),
                                "L": i % 2 == 0,
                            }[ft[0].upper()]
                        t.append(row)
                    for i, record in enumerate(t):
                        if i % 9 == 4:
                            pydbf.delete(record)
                    t.close()
                    ours = self.compare(path)
                    self.assertNotEqual(ours["memoFile"], "")
                    self.assertEqual(ours["codePage"], cp)


if __name__ == "__main__":
    unittest.main(verbosity=2 if "-v" in sys.argv else 1, argv=[sys.argv[0]])
