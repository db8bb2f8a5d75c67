"""The directory list's file commands in a real terminal: host paths at the prompts,
a folder on the command line, making folders, copying, moving and deleting trees,
with what lands on disk checked by the host's own view of it."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, list_entries, list_go_to, list_highlighted, program  # noqa: E402

DROVER = program("drover")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def tree(root):
    """Every entry below root: relative path -> file bytes, link text or None (folder)."""
    out = {}
    for d, dirs, files in os.walk(root):
        for name in dirs + files:
            p = os.path.join(d, name)
            rel = os.path.relpath(p, root)
            if os.path.islink(p):
                out[rel] = "->" + os.readlink(p)
                if name in dirs:
                    dirs.remove(name)
            elif os.path.isdir(p):
                out[rel] = None
            else:
                out[rel] = read(p)
    return out


def mount_tmpfs(test, size):
    """A small file system of its own (root only), unmounted after the test."""
    if os.geteuid() != 0:
        test.skipTest("mounting a small tmpfs needs root")
    path = tempfile.mkdtemp(prefix="drover-mnt-")
    r = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%s" % size, "tmpfs", path],
                       capture_output=True)
    if r.returncode != 0:
        os.rmdir(path)
        test.skipTest("tmpfs cannot be mounted here: %s" % r.stderr.decode().strip())
    test.addCleanup(os.rmdir, path)
    test.addCleanup(subprocess.run, ["umount", "-l", path])
    return path


def make_tree(root):
    write(os.path.join(root, "one.txt"), b"1" * 1000)
    write(os.path.join(root, "sub", "Long Name.txt"), b"long")
    write(os.path.join(root, "sub", "deeper", "x.bin"), bytes(range(256)) * 40)
    os.symlink("/etc/hostname", os.path.join(root, "sub", "outside"))
    os.utime(os.path.join(root, "one.txt"), (1000000000, 1000000000))
    os.chmod(os.path.join(root, "sub", "deeper"), 0o750)


class FileCommands(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="drover-files-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.docs = os.path.join(self.root, "docs")
        os.makedirs(self.docs)
        self.home = os.path.join(self.root, "home")
        os.makedirs(self.home)

    def start(self, *args, cwd=None, rows=25, cols=80):
        env = {"HOME": self.home}
        t = Terminal([DROVER] + list(args), cwd=cwd or self.docs, rows=rows, cols=cols, env=env)
        self.addCleanup(t.close)
        t.wait_for(" Press ENTER To Select File", row=rows)
        return t

    def quit(self, t):
        t.send_keys("C-q")
        t.wait_exit()

    def test_a_folder_on_the_command_line_opens_the_list_there(self):
        write(os.path.join(self.root, "other", "inside.txt"), b"x")
        for arg in (os.path.join(self.root, "other"), "../other"):
            t = self.start(arg)
            t.wait_until(lambda: "inside   txt " in list_entries(t), "the folder's list")
            self.assertTrue(t.lines()[23].rstrip().endswith("\\OTHER"), t.lines()[23])
            self.quit(t)

    def test_extract_to_a_host_path(self):
        write(os.path.join(self.docs, "a.txt"), b"member text\r\n")
        with zipfile.ZipFile(os.path.join(self.docs, "x.zip"), "w") as z:
            z.write(os.path.join(self.docs, "a.txt"), "a.txt")
        os.remove(os.path.join(self.docs, "a.txt"))
        out = os.path.join(self.root, "out")
        os.mkdir(out)
        t = self.start()
        list_go_to(t, "x        zip ")
        t.send_keys("Enter")
        t.wait_until(lambda: "a        txt " in list_entries(t), "members of x.zip")
        list_go_to(t, "a        txt ")
        t.send_keys("C-u")
        t.wait_for(" Work Directory:", row=25)
        t.send_keys("M-c")
        t.send_text(out)
        t.send_keys("Enter")
        t.wait_until(lambda: os.path.exists(os.path.join(out, "a.txt")), "a.txt extracted into the host path")
        self.assertEqual(read(os.path.join(out, "a.txt")), b"member text\r\n")
        self.assertNotIn("Error", t.lines()[24])
        t.send_keys("Escape")
        t.wait_for(" DOS ", row=3)
        self.quit(t)

    def test_an_archive_name_and_a_capture_file_as_host_paths(self):
        write(os.path.join(self.docs, "a.txt"), b"archived text\r\n")
        out = os.path.join(self.root, "out")
        os.mkdir(out)
        t = self.start()
        list_go_to(t, "a        txt ")
        t.send_keys("F6")
        t.wait_for(" ZIP Name:", row=25)
        t.send_text(os.path.join(out, "new.zip"))
        t.send_keys("Enter")
        t.wait_for(" Comment File:", row=25)
        t.send_keys("Enter")
        t.wait_until(lambda: os.path.exists(os.path.join(out, "new.zip")), "the archive at the host path")
        t.wait_for(" Press ENTER To Select File", row=25)
        with zipfile.ZipFile(os.path.join(out, "new.zip")) as z:
            self.assertEqual(z.read("A.TXT" if "A.TXT" in z.namelist() else "a.txt"), b"archived text\r\n")
        # The view's capture file, typed as a path below the home folder.
        list_go_to(t, "a        txt ")
        t.send_keys("Enter")
        t.wait_for("archived text")
        t.send_keys("C-c")
        t.wait_for(" Capture File:", row=25)
        t.send_keys("M-c")
        t.send_text("~/cap.txt")
        t.send_keys("Enter")
        t.wait_until(lambda: os.path.exists(os.path.join(self.home, "cap.txt")), "the capture file in the home folder")
        self.quit(t)

    def run_command(self, t, key, prompt, target):
        t.send_keys(key)
        t.wait_for(prompt, row=25)
        t.send_keys("M-c")
        t.send_text(target)
        t.send_keys("Enter")

    def test_new_long_names_at_host_paths_keep_their_case(self):
        write(os.path.join(self.docs, "a.txt"), b"text")
        t = self.start()
        self.run_command(t, "F7", " Folder Name:", "~/My Photos")
        t.wait_until(lambda: os.path.isdir(os.path.join(self.home, "My Photos")), "the folder as typed")
        t.wait_for(" Press ENTER To Select File", row=25)
        list_go_to(t, "a        txt ")
        self.run_command(t, "F9", " Move To:", "~/My Photos/Report Final.TXT")
        moved = os.path.join(self.home, "My Photos", "Report Final.TXT")
        t.wait_until(lambda: os.path.exists(moved), "the file moved under its new name")
        self.assertEqual(read(moved), b"text")
        self.assertFalse(os.path.exists(os.path.join(self.docs, "a.txt")))
        self.quit(t)

    def test_new_names_with_accented_letters_are_written_in_utf8(self):
        # The terminal types UTF-8; the name lands in UTF-8 with its case, the folder
        # highlighted under its alias, a copy's new name the same way.
        write(os.path.join(self.docs, "a.txt"), b"text")
        t = self.start()
        self.run_command(t, "F7", " Folder Name:", "Caf\u00e9 \u00dcber")
        t.wait_until(lambda: os.path.isdir(os.path.join(self.docs, "Caf\u00e9 \u00dcber")), "the folder in UTF-8")
        t.wait_for(" Press ENTER To Select File", row=25)
        t.wait_until(lambda: list_highlighted(t) and list_entries(t)[list_highlighted(t) - 1].startswith("CAF~"),
                     "the new folder highlighted")
        self.assertEqual(sorted(os.listdir(self.docs)), ["Caf\u00e9 \u00dcber", "a.txt"])
        list_go_to(t, "a        txt ")
        self.run_command(t, "F8", " Copy To:", "R\u00e9sum\u00e9.txt")
        copied = os.path.join(self.docs, "R\u00e9sum\u00e9.txt")
        t.wait_until(lambda: os.path.exists(copied), "the copy under its UTF-8 name")
        self.assertEqual(read(copied), b"text")
        self.quit(t)

    def test_copy_move_and_delete_a_tree(self):
        make_tree(os.path.join(self.docs, "tree"))
        want = tree(os.path.join(self.docs, "tree"))
        t = self.start()
        list_go_to(t, "TREE         ")
        backup = os.path.join(self.root, "backup")
        os.mkdir(backup)
        self.run_command(t, "F8", " Copy To:", backup)
        t.wait_until(lambda: tree(os.path.join(backup, "tree")) == want, "the copied tree")
        self.assertEqual(os.stat(os.path.join(backup, "tree", "one.txt")).st_mtime, 1000000000)
        self.assertEqual(os.stat(os.path.join(backup, "tree", "sub", "deeper")).st_mode & 0o777, 0o750)
        t.wait_for(" Press ENTER To Select File", row=25)
        # F9 with a new name is a rename, and the moved tree is the same.
        list_go_to(t, "TREE         ")
        self.run_command(t, "F9", " Move To:", "renamed")
        t.wait_until(lambda: os.path.isdir(os.path.join(self.docs, "renamed")), "the renamed folder")
        self.assertFalse(os.path.exists(os.path.join(self.docs, "tree")))
        self.assertEqual(tree(os.path.join(self.docs, "renamed")), want)
        list_go_to(t, "RENAMED      ")
        t.send_keys("Delete")
        t.wait_for(" Delete 4 Files In 3 Folders [y/N]?", row=25)
        t.send_keys("y")
        t.wait_until(lambda: not os.path.exists(os.path.join(self.docs, "renamed")), "the folder deleted")
        self.assertTrue(os.path.exists("/etc/hostname"))
        self.quit(t)

    def test_a_full_disk_keeps_the_source_and_leaves_no_partial_file(self):
        small = mount_tmpfs(self, "1m")
        src = os.path.join(self.docs, "tree")
        write(os.path.join(src, "a-small.txt"), b"s" * 100)
        write(os.path.join(src, "big.bin"), os.urandom(3 << 20))
        want = tree(src)
        t = self.start()
        for key, prompt in (("F8", " Copy To:"), ("F9", " Move To:")):
            list_go_to(t, "TREE         ")
            self.run_command(t, key, prompt, small)
            t.wait_for(" Disk Full (big.bin)", row=25)
            self.assertEqual(tree(src), want)
            got = tree(small)
            # Only whole files: the big one is not there at all, nor any temporary.
            self.assertNotIn(os.path.join("tree", "big.bin"), got)
            self.assertFalse([n for n in got if ".~drover" in n], got)
            if key == "F9":
                self.assertEqual(got, {}, "a failed move takes its copy away again")
            t.send_keys("Escape")
            t.wait_for(" Press ENTER To Select File", row=25)
            shutil.rmtree(os.path.join(small, "tree"), True)
        self.quit(t)

    def test_kill_in_the_middle_of_a_move_leaves_the_source_whole(self):
        fast = mount_tmpfs(self, "64m")
        src = os.path.join(fast, "tree")
        for i in range(1500):
            write(os.path.join(src, "d%02d" % (i % 30), "f%04d.bin" % i), (b"%06d" % i) * 2000)
        want = tree(src)
        t = self.start(cwd=fast)
        list_go_to(t, "TREE         ")
        # Across file systems every file is synced before the source goes: slow enough
        # to be stopped in the middle.
        self.run_command(t, "F9", " Move To:", self.docs)
        t.wait_for(" Moving", row=25)
        os.kill(t.program_pid("drover"), signal.SIGKILL)
        t.wait_exit()
        self.assertEqual(tree(src), want)
        got = tree(os.path.join(self.docs, "tree")) if os.path.exists(os.path.join(self.docs, "tree")) else {}
        for name, data in got.items():
            if data is not None:
                self.assertEqual(data, want[name], name)

    def test_esc_stops_a_copy(self):
        src = os.path.join(self.docs, "tree")
        for i in range(10000):
            write(os.path.join(src, "d%02d" % (i % 30), "f%05d.bin" % i), b"x" * 100)
        out = mount_tmpfs(self, "64m")
        t = self.start()
        list_go_to(t, "TREE         ")
        t.send_keys("F8")
        t.wait_for(" Copy To:", row=25)
        t.send_text(out)
        t.send_keys("Enter", "Escape")
        t.wait_for(" Stopped At ", row=25)
        self.assertLess(sum(1 for v in tree(out).values() if v is not None), 10000)
        t.send_keys("Escape")
        t.wait_for(" Press ENTER To Select File", row=25)
        self.quit(t)


if __name__ == "__main__":
    unittest.main()
