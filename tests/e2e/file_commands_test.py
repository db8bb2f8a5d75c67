"""The directory list's file commands in a real terminal: host paths at the prompts,
a folder on the command line, making folders, copying, moving and deleting trees,
with what lands on disk checked by the host's own view of it."""
import os
import shutil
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


class FileCommands(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="drover-files-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.docs = os.path.join(self.root, "docs")
        os.makedirs(self.docs)

    def start(self, *args, cwd=None, rows=25, cols=80):
        t = Terminal([DROVER] + list(args), cwd=cwd or self.docs, rows=rows, cols=cols)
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


if __name__ == "__main__":
    unittest.main()
