"""The archive browser in a real terminal with the archivers the build installs: ENTER
on each kind of archive (and on a self-extracting program of each kind) lists its
members, ENTER on a member shows it, ESC comes back; a ZIP inside a ZIP opens a second
level; F6 and CTRL+F3 build archives with a comment; DELETE removes members. Each
archive is also read by Debian's tool for the format."""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import BIN_DIR, Terminal, list_entries, list_go_to, list_highlighted, program  # noqa: E402

DROVER = program("drover")


def tool(name):
    return os.path.join(BIN_DIR, name)


def run(cwd, *argv):
    env = dict(os.environ)
    env.pop("DROVER_DRIVES", None)
    subprocess.run(list(argv), cwd=cwd, env=env, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60)


def debian_listing(cwd, *argv):
    return subprocess.run(list(argv), cwd=cwd, capture_output=True, timeout=60).stdout.decode(
        "latin-1").lower()


def arch_entry(name):
    """The list entry of a member name: name and extension columns."""
    stem, _, ext = name.partition(".")
    return stem.ljust(9) + ext.ljust(3) + " "


class ArchiveBrowser(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="drover-arch-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        for name, text in (("alpha.txt", b"first member text\r\n"), ("beta.txt", b"second member\r\n")):
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(text)

    def start(self):
        t = Terminal([DROVER], cwd=self.dir)
        self.addCleanup(t.close)
        t.wait_for(" Press ENTER To Select File", row=25)
        return t

    entries = staticmethod(list_entries)
    highlighted = staticmethod(list_highlighted)

    @staticmethod
    def go_to(t, entry):
        list_go_to(t, entry)

    def make(self):
        d = self.dir
        run(d, tool("pkzip.exe"), "-a", "za.zip", "alpha.txt", "beta.txt")
        run(d, tool("arj.exe"), "a", "ja.arj", "alpha.txt", "beta.txt")
        run(d, tool("lha.exe"), "a", "la.lzh", "alpha.txt", "beta.txt")
        run(d, tool("arc.exe"), "a", "ca.arc", "alpha.txt", "beta.txt")
        run(d, tool("pak.exe"), "a", "pa.pak", "alpha.txt", "beta.txt")
        for src, sfx in (("za.zip", "zs"), ("ja.arj", "js"), ("la.lzh", "ls"), ("ca.arc", "cs"),
                         ("pa.pak", "ps")):
            shutil.copy(os.path.join(d, src), os.path.join(d, sfx + src[2:]))
        run(d, tool("zip2exe.exe"), "zs.zip")
        run(d, tool("arj.exe"), "y", "-yjew", "js.arj")
        run(d, tool("lha.exe"), "s", "/x1n2m1c1", "ls.lzh")
        run(d, tool("mksarc.exe"), "cs.arc")
        run(d, tool("pak.exe"), "c", "/wa/exe", "ps.pak")
        for n in ("zs.zip", "js.arj", "ls.lzh", "cs.arc", "ps.pak"):
            os.remove(os.path.join(d, n))
        # Debian's tools read what the project's archivers wrote
        for argv in (["unzip", "-l", "za.zip"], ["unzip", "-l", "zs.exe"], ["arj", "l", "ja.arj"],
                     ["arj", "l", "js.exe"], ["lha", "l", "la.lzh"], ["nomarch", "-l", "ca.arc"],
                     ["nomarch", "-l", "pa.pak"]):
            listing = debian_listing(d, *argv)
            self.assertIn("alpha.txt", listing, argv)
            self.assertIn("beta.txt", listing, argv)

    def test_enter_lists_each_kind_and_views_a_member(self):
        self.make()
        t = self.start()
        for entry, header in (("za       zip ", "ZIPINFO"), ("ja       arj ", "ARJINFO"),
                              ("la       lzh ", "LZHINFO"), ("ca       arc ", "ARCINFO"),
                              ("pa       pak ", "PAKINFO"), ("zs       exe ", "ZIPINFO"),
                              ("js       exe ", "ARJINFO"), ("ls       exe ", "LZHINFO"),
                              ("cs       exe ", "ARCINFO"), ("ps       exe ", "PAKINFO")):
            with self.subTest(entry):
                self.go_to(t, entry)
                t.send_keys("Enter")
                t.wait_for(" ARCHIVE ", row=3)
                t.wait_until(lambda: self.entries(t)[:3] == [header + "      ", "alpha    txt ",
                                                             "beta     txt "], "members of " + entry)
                self.assertIn("\\" + entry[:2].upper() + "." + entry[9:12].upper(), t.lines()[23])
                self.go_to(t, "beta     txt ")
                t.send_keys("Enter")
                t.wait_for("beta.txt", row=25)
                t.send_keys("Escape")                  # back to the same list
                t.wait_for(" ARCHIVE ", row=3)
                t.wait_until(lambda: self.highlighted(t) == 3, "the same highlight")
                t.send_keys("Escape")                  # back to the directory list
                t.wait_for(" DOS ", row=3)
        t.send_keys("C-q")
        t.wait_exit()

    def test_nested_zip_create_with_comment_and_delete(self):
        d = self.dir
        run(d, "zip", "-q", "inner.zip", "alpha.txt")
        run(d, "zip", "-q", "outer.zip", "inner.zip", "beta.txt")
        os.remove(os.path.join(d, "inner.zip"))
        with open(os.path.join(d, "note.cmt"), "wb") as f:
            f.write(b"made in the list\r\n")
        t = self.start()
        self.go_to(t, "outer    zip ")
        t.send_keys("Enter")
        t.wait_until(lambda: "inner    zip " in self.entries(t), "outer members")
        self.go_to(t, "inner    zip ")
        t.send_keys("Enter")                           # second level
        t.wait_for("\\OUTER.ZIP\\INNER.ZIP", row=24)
        t.wait_until(lambda: self.entries(t)[1] == "alpha    txt ", "inner members")
        t.send_keys("Escape")
        t.wait_until(lambda: t.lines()[23].rstrip().endswith("\\OUTER.ZIP"), "level one again")
        t.wait_until(lambda: "inner    zip " in self.entries(t), "outer members again")
        # DELETE beta.txt from the outer archive
        self.go_to(t, "beta     txt ")
        t.send_keys("Delete")
        t.wait_for(" Delete [Y/n]?", row=25)
        t.send_text("y")
        t.wait_until(lambda: self.entries(t)[:3] == ["ZIPINFO      ", "inner    zip ", " " * 13],
                     "beta gone")
        self.assertNotIn("beta.txt", debian_listing(d, "unzip", "-l", "outer.zip"))
        t.send_keys("Escape")
        t.wait_for(" DOS ", row=3)
        # F6 on alpha.txt with a comment file; CTRL+F3 a self-extracting ARJ
        self.go_to(t, "alpha    txt ")
        t.send_keys("F6")
        t.wait_for(" ZIP Name:", row=25)
        t.send_text("made")
        t.send_keys("Enter")
        t.wait_for(" Comment File:", row=25)
        t.send_text("note.cmt")
        t.send_keys("Enter")
        t.wait_until(lambda: os.path.exists(os.path.join(d, "made.zip")), "made.zip written")
        t.wait_for(" Press ENTER To Select File", row=25)
        listing = debian_listing(d, "unzip", "-l", "made.zip")
        self.assertIn("alpha.txt", listing)
        self.assertIn("made in the list", debian_listing(d, "unzip", "-z", "made.zip"))
        t.send_keys("C-F3")
        t.wait_for(" SFX ARJ Name:", row=25)
        t.send_keys("M-c")                             # the last name is offered: clear it
        t.send_text("selfx")
        t.send_keys("Enter")
        t.wait_for(" Comment File:", row=25)
        t.send_keys("Enter")
        t.wait_until(lambda: os.path.exists(os.path.join(d, "selfx.exe")), "selfx.exe written")
        t.wait_until(lambda: not os.path.exists(os.path.join(d, "selfx.arj")), "the plain ARJ removed")
        self.assertIn("alpha.txt", debian_listing(d, "arj", "l", "selfx.exe"))
        t.send_keys("C-q")
        t.wait_exit()

    def test_full_names_after_the_view(self):
        # Back in the list from the view of a member, or of the archive's listing, the
        # highlighted member's full stored name is on the path line again.
        os.makedirs(os.path.join(self.dir, "folder"))
        with open(os.path.join(self.dir, "folder", "long member name.txt"), "wb") as f:
            f.write(b"the long-named member\r\n")
        run(self.dir, "zip", "-q", "-r", "n.zip", "folder")
        t = self.start()
        self.go_to(t, "n        zip ")
        t.send_keys("Enter")
        t.wait_until(lambda: any(e.startswith("longm~") for e in self.entries(t)), "the member listed")
        member = next(e for e in self.entries(t) if e.startswith("longm~"))
        for shown, text in ((member, "the long-named member"), ("ZIPINFO      ", "Archive:")):
            with self.subTest(shown):
                self.go_to(t, shown)
                t.send_keys("Enter")
                t.wait_for(text)
                t.send_keys("Escape")
                t.wait_for(" ARCHIVE ", row=3)
                self.go_to(t, member)
                t.wait_until(lambda: t.lines()[23].rstrip().endswith("  folder/long member name.txt"),
                             "the full name on the path line")
        t.send_keys("Escape")
        t.wait_for(" DOS ", row=3)
        t.send_keys("C-q")
        t.wait_exit()

    def test_leaving_an_archive_reached_from_the_view(self):
        # Started on a file, the directory list comes from the view: leaving the archive
        # (ESC, or deleting its only member) must bring that list back, not leave the
        # archive's name on the status line for the next command to work on.
        for way in ("escape", "delete the last member"):
            with self.subTest(way):
                d = tempfile.mkdtemp(prefix="drover-arch-")
                self.addCleanup(shutil.rmtree, d, True)
                with open(os.path.join(d, "a.txt"), "wb") as f:
                    f.write(b"viewed first\r\n")
                with open(os.path.join(d, "only.txt"), "wb") as f:
                    f.write(b"the only member\r\n")
                run(d, "zip", "-q", "t.zip", "only.txt")
                os.remove(os.path.join(d, "only.txt"))
                with open(os.path.join(d, "t.zip"), "rb") as f:
                    archive = f.read()
                t = Terminal([DROVER, "a.txt"], cwd=d)
                self.addCleanup(t.close)
                t.wait_for("a.txt", row=25)
                t.send_keys("Escape")
                t.wait_for(" DOS ", row=3)
                self.go_to(t, "t        zip ")
                t.send_keys("Enter")
                t.wait_until(lambda: "only     txt " in self.entries(t), "members of t.zip")
                if way == "escape":
                    t.send_keys("Escape")
                else:
                    self.go_to(t, "only     txt ")
                    t.send_keys("Delete")
                    t.wait_for(" Delete [Y/n]?", row=25)
                    t.send_text("y")
                t.wait_for(" DOS ", row=3)
                t.wait_for(" Press ENTER To Select File", row=25)
                if way == "escape":
                    self.go_to(t, "a        txt ")   # the list still takes keys
                    t.send_keys("Enter")
                    t.wait_for("a.txt", row=25)
                    t.wait_for("viewed first")
                t.send_keys("C-q")
                t.wait_exit()
                if way == "escape":
                    with open(os.path.join(d, "t.zip"), "rb") as f:
                        self.assertEqual(f.read(), archive)
                else:
                    self.assertFalse(os.path.exists(os.path.join(d, "t.zip")))

    def test_members_named_after_devices(self):
        # CON, PRN, NUL, AUX and LPT1.TXT are devices to DOS: their copies show under
        # aliases, so they are viewed and extracted, and no printer gets a byte.
        d = self.dir
        names = ("aux", "con", "lpt1.txt", "nul", "prn")
        for n in names:
            with open(os.path.join(d, n), "wb") as f:
                f.write(b"text of %s\r\n" % n.encode())
        run(d, "zip", "-q", "dev.zip", *names)
        for n in names:
            os.remove(os.path.join(d, n))
        os.mkdir(os.path.join(d, "out"))
        ports = os.path.join(d, "ports")
        os.mkdir(ports)
        env = {"DROVER_" + p: os.path.join(ports, p) for p in ("PRN", "LPT1", "LPT2", "LPT3", "AUX", "COM1")}
        t = Terminal([DROVER], cwd=d, env=env)
        self.addCleanup(t.close)
        t.wait_for(" Press ENTER To Select File", row=25)
        self.go_to(t, "dev      zip ")
        t.send_keys("Enter")
        t.wait_until(lambda: "prn          " in self.entries(t), "members of dev.zip")
        for n in names:
            with self.subTest(n):
                self.go_to(t, arch_entry(n))
                t.send_keys("Enter")
                t.wait_for("text of " + n, row=2)
                t.send_keys("Escape")
                t.wait_for(" ARCHIVE ", row=3)
        t.send_bytes("\x1b[27;5;32~")              # CTRL+SPACE tags them all
        t.wait_for(" Enter Extract Or Delete Command", row=25)
        t.send_keys("C-u")
        t.wait_for(" Work Directory:", row=25)
        t.send_keys("M-c")
        t.send_text("out")
        t.send_keys("Enter")
        t.wait_until(lambda: sorted(os.listdir(os.path.join(d, "out"))) == list(names), "all extracted")
        t.wait_for(" Press ENTER To Select File (Or ESC To Exit Archive)", row=25)
        for n in names:
            with open(os.path.join(d, "out", n), "rb") as f:
                self.assertEqual(f.read(), b"text of %s\r\n" % n.encode())
        t.send_keys("Escape")
        t.wait_for(" DOS ", row=3)
        t.send_keys("C-q")
        t.wait_exit()
        self.assertEqual(os.listdir(ports), [])

    def test_ctrl_u_and_ctrl_enter_extract(self):
        d = self.dir
        run(d, "zip", "-q", "x.zip", "alpha.txt", "beta.txt")
        os.remove(os.path.join(d, "alpha.txt"))
        os.remove(os.path.join(d, "beta.txt"))
        os.mkdir(os.path.join(d, "out"))
        t = self.start()
        self.go_to(t, "x        zip ")
        t.send_keys("Enter")
        t.wait_until(lambda: "beta     txt " in self.entries(t), "members of x.zip")
        self.go_to(t, "alpha    txt ")
        t.send_keys("C-u")
        t.wait_for(" Work Directory:", row=25)
        t.send_keys("M-c")
        t.send_text("out")
        t.send_keys("Enter")
        t.wait_until(lambda: os.path.exists(os.path.join(d, "out", "alpha.txt")), "alpha.txt extracted")
        self.go_to(t, "beta     txt ")
        t.send_bytes("\x1b[27;5;13~")                 # CTRL+ENTER: the same directory again
        t.wait_until(lambda: os.path.exists(os.path.join(d, "out", "beta.txt")), "beta.txt extracted")
        with open(os.path.join(d, "out", "beta.txt"), "rb") as f:
            self.assertEqual(f.read(), b"second member\r\n")
        t.send_keys("Escape")
        t.wait_for(" DOS ", row=3)
        t.send_keys("C-q")
        t.wait_exit()

    def test_members_of_every_volume_listed_and_extracted(self):
        # Debian's arj splits the archive into volumes; a member that begins in a later
        # one is listed once and comes out as Debian's arj extracts it.
        if shutil.which("arj") is None:
            self.skipTest("Debian's arj is not installed")
        d = self.dir
        rnd = random.Random(5)
        for name, size in (("big.bin", 100000), ("later.bin", 30000)):
            with open(os.path.join(d, name), "wb") as f:
                f.write(rnd.randbytes(size))
        run(d, "arj", "a", "-v40K", "-y", "vol.arj", "alpha.txt", "big.bin", "later.bin")
        self.assertTrue(os.path.exists(os.path.join(d, "vol.a02")))
        ref, out = os.path.join(d, "ref"), os.path.join(d, "out")
        os.mkdir(ref)
        os.mkdir(out)
        run(d, "arj", "x", "-v", "-y", "vol.arj", ref + "/")
        for name in ("big.bin", "later.bin"):
            os.remove(os.path.join(d, name))
        t = self.start()
        self.go_to(t, "vol      arj ")
        t.send_keys("Enter")
        t.wait_until(lambda: self.entries(t)[:5] == ["ARJINFO      ", "big      bin ", "later    bin ",
                                                     "alpha    txt ", " " * 13], "members of every volume")
        self.go_to(t, "later    bin ")
        t.send_keys("C-u")
        t.wait_for(" Work Directory:", row=25)
        t.send_keys("M-c")
        t.send_text("out")
        t.send_keys("Enter")
        t.wait_until(lambda: os.path.exists(os.path.join(out, "later.bin")), "later.bin extracted")
        with open(os.path.join(out, "later.bin"), "rb") as f, open(os.path.join(ref, "later.bin"), "rb") as g:
            self.assertTrue(f.read() == g.read())
        t.send_keys("Escape")
        t.wait_for(" DOS ", row=3)
        t.send_keys("C-q")
        t.wait_exit()


if __name__ == "__main__":
    unittest.main()
