"""Archives of the kinds no classic archiver writes (a tar.gz, a 7z, a Debian package),
made here by Debian's own tools, in the archive browser of a real terminal: they are
listed, a member is viewed, CTRL+U extracts it byte for byte; DELETE takes a member out
of the tar.gz and the 7z (which are written too, by a rewrite), and is refused with a
message for the Debian package, which stays as it was."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, list_entries, list_go_to, list_highlighted, program  # noqa: E402

DROVER = program("drover")
ALPHA = b"first member text\r\n"
BETA = bytes(range(256)) * 40 + b"\r\nsecond member\r\n"


def have(tool):
    return shutil.which(tool) is not None


def sh(cwd, command):
    subprocess.run(["sh", "-c", command], cwd=cwd, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60)


class ReadOnlyArchives(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="drover-ro-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def write(self, name, data):
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()

    entries = staticmethod(list_entries)
    highlighted = staticmethod(list_highlighted)

    @staticmethod
    def go_to(t, entry):
        list_go_to(t, entry)

    def make(self):
        tools = ["tar", "gzip", "7z", "dpkg-deb"]
        missing = [x for x in tools if not have(x)]
        if missing:
            self.skipTest("not installed: " + " ".join(missing))
        d = self.dir
        self.write("alpha.txt", ALPHA)
        self.write("beta.bin", BETA)
        sh(d, "tar czf t.tar.gz alpha.txt beta.bin")
        sh(d, "7z a -bd -y t.7z alpha.txt beta.bin")
        os.makedirs(os.path.join(d, "pkg", "DEBIAN"))
        with open(os.path.join(d, "pkg", "DEBIAN", "control"), "w") as f:
            f.write("Package: probe\nVersion: 1.0\nArchitecture: all\nMaintainer: A <a@b.c>\n"
                    "Description: probe\n")
        sh(d, "dpkg-deb -Zgzip --build pkg p.deb && rm -r pkg")
        os.remove(os.path.join(d, "alpha.txt"))
        os.remove(os.path.join(d, "beta.bin"))

    def test_browse_view_extract_and_refuse_changes(self):
        self.make()
        before = {n: self.read(n) for n in ("p.deb",)}
        t = Terminal([DROVER], cwd=self.dir)
        self.addCleanup(t.close)
        t.wait_for(" Press ENTER To Select File", row=25)
        for entry, name in (("", "t.tar.gz"), ("t        7z  ", "t.7z")):
            with self.subTest(name):
                if name == "t.tar.gz":  # its DOS name is an alias: find it on the list
                    t.wait_until(lambda: any(e[9:12] == "gz " for e in self.entries(t)), "the tar.gz")
                    entry = next(e for e in self.entries(t) if e[9:12] == "gz ")
                self.go_to(t, entry)
                t.send_keys("Enter")
                t.wait_for(" ARCHIVE ", row=3)
                t.wait_until(lambda: self.entries(t)[0] == "ANYINFO      " and
                             sorted(self.entries(t)[1:3]) == ["alpha    txt ", "beta     bin "],
                             "members of " + name)
                # ENTER views a member, ESC comes back to the same list
                self.go_to(t, "alpha    txt ")
                t.send_keys("Enter")
                t.wait_for("first member text", row=2)
                t.send_keys("Escape")
                t.wait_for(" ARCHIVE ", row=3)
                # CTRL+U with an empty field extracts into the current directory
                self.go_to(t, "beta     bin ")
                t.send_keys("C-u")
                t.wait_for(" Work Directory:", row=25)
                t.send_keys("M-c")
                t.send_keys("Enter")
                t.wait_until(lambda: os.path.exists(os.path.join(self.dir, "beta.bin")), "beta.bin out")
                t.wait_for(" Press ENTER To Select File", row=25)
                self.assertEqual(self.read("beta.bin"), BETA)
                os.remove(os.path.join(self.dir, "beta.bin"))
                # DELETE rewrites the archive without the member; the other stays whole
                t.send_keys("Delete")
                t.wait_for(" Delete [Y/n]?", row=25)
                t.send_text("y")
                t.wait_until(lambda: "beta     bin " not in self.entries(t) and
                             "alpha    txt " in self.entries(t), "the list without beta")
                t.send_keys("Escape")
                t.wait_for(" DOS ", row=3)
                listed = subprocess.run(["bsdtar" if have("bsdtar") else "7z", "-tf" if have("bsdtar") else "l",
                                         os.path.join(self.dir, name)], capture_output=True, timeout=60).stdout
                self.assertIn(b"alpha.txt", listed)
                self.assertNotIn(b"beta.bin", listed)
        # A Debian package lists its three members; its data tarball opens a second level.
        t.wait_until(lambda: any(e.startswith("p ") and e[9:12] == "deb" for e in self.entries(t)), "p.deb")
        self.go_to(t, next(e for e in self.entries(t) if e.startswith("p ") and e[9:12] == "deb"))
        t.send_keys("Enter")
        t.wait_for(" ARCHIVE ", row=3)
        t.wait_until(lambda: len([e for e in self.entries(t) if e.strip()]) == 4, "three members")
        # DELETE is refused with a message for a kind only read here
        self.go_to(t, next(e for e in self.entries(t)[1:] if e.strip() and not e.startswith("data")))
        t.send_keys("Delete")
        t.wait_for(" Delete [Y/n]?", row=25)
        t.send_text("y")
        t.wait_for(" Not Supported For This Archive Type", row=25)
        t.send_keys("Escape")
        t.wait_for(" Press ENTER To Select File", row=25)
        t.wait_until(lambda: len([e for e in self.entries(t) if e.strip()]) == 4, "the list again")
        data = next(e for e in self.entries(t) if e.startswith("data"))
        self.go_to(t, data)
        t.send_keys("Enter")
        t.wait_for("\\P.DEB\\", row=24)
        t.wait_until(lambda: self.entries(t)[0] == "ANYINFO      " and
                     len(t.lines()[23].split("\\")) >= 3 and "DATA" in t.lines()[23], "the data tarball")
        t.send_keys("Escape")
        # level one again, the tarball highlighted: its full name at the right end
        t.wait_until(lambda: t.lines()[23].split("  ")[0].endswith("\\P.DEB") and
                     t.lines()[23].rstrip().endswith("  data.tar.gz"), "level one again")
        t.send_keys("Escape")
        t.wait_for(" DOS ", row=3)
        t.send_keys("C-q")
        t.wait_exit()
        for n, data in before.items():
            self.assertEqual(self.read(n), data, n + " changed")


if __name__ == "__main__":
    unittest.main()
