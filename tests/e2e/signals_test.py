"""drover ended by a signal: the terminal is given back and the work directories (with
the listing, the response and batch files and the retrieved member) are removed, and
an editor it runs ends with it."""
import os
import shutil
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program, running, set_ini  # noqa: E402

BIN = os.path.dirname(program("drover"))
SIGNALS = ("SIGTERM", "SIGHUP", "SIGINT", "SIGQUIT", "SIGUSR1", "SIGPIPE")


class Signals(unittest.TestCase):
    def setUp(self):
        # a short 8.3 root: the archivers' command lines name these folders
        self.root = "/tmp/sg%06d" % (os.getpid() % 1000000)
        shutil.rmtree(self.root, True)
        os.mkdir(self.root)
        self.addCleanup(shutil.rmtree, self.root, True)
        self.prog = os.path.join(self.root, "prog")
        shutil.copytree(BIN, self.prog)
        # the work directories beside the program, where this test can see them
        set_ini(self.prog, "TempDir", b"")
        self.work = os.path.join(self.prog, ")$(")
        self.docs = os.path.join(self.root, "docs")
        os.mkdir(self.docs)
        with open(os.path.join(self.docs, "memo.txt"), "wb") as f:
            f.write(b"member text\r\n")
        subprocess.run(["zip", "-q", "t.zip", "memo.txt"], cwd=self.docs, check=True)
        os.remove(os.path.join(self.docs, "memo.txt"))
        self.editor = os.path.join(self.root, "editor.sh")
        self.editor_pid = os.path.join(self.root, "editor.pid")
        with open(self.editor, "w") as f:
            f.write("#!/bin/sh\necho $$ > %s\nexec sleep 60\n" % self.editor_pid)
        os.chmod(self.editor, 0o755)

    def start_in_member(self):
        env = {"VISUAL": self.editor, "EDITOR": self.editor}
        t = Terminal([os.path.join(self.prog, "drover"), "t.zip"], cwd=self.docs, env=env,
                     wrap="{cmd}; echo shell-back; sleep 60")
        self.addCleanup(t.close)
        t.wait_for("memo     txt")
        t.send_keys("Down")
        t.send_keys("Enter")
        t.wait_for("member text", row=2)
        self.assertTrue(os.path.exists(os.path.join(self.work, "memo.txt")))
        self.assertTrue(os.listdir(os.path.join(self.work, ")$(")))
        return t

    def assert_clean(self, t):
        t.wait_for("shell-back")
        self.assertEqual(t.flag("alternate_on"), "0")
        self.assertEqual(t.flag("mouse_any_flag"), "0")
        self.assertEqual(t.flag("cursor_flag"), "1")
        self.assertFalse(os.path.exists(self.work), os.listdir(self.prog))

    def test_every_signal_removes_the_work_directories(self):
        for name in SIGNALS:
            with self.subTest(name):
                t = self.start_in_member()
                # links inside are removed as links: what they point at stays
                keep = os.path.join(self.root, "keep")
                os.makedirs(keep, exist_ok=True)
                with open(os.path.join(keep, "file"), "w") as f:
                    f.write("outside")
                os.symlink(os.path.join(keep, "file"), os.path.join(self.work, "to-file"))
                os.symlink(keep, os.path.join(self.work, ")$(", "to-dir"))
                os.kill(t.program_pid("drover"), getattr(signal, name))
                self.assert_clean(t)
                self.assertEqual(os.listdir(keep), ["file"])
                t.close()

    def test_the_editor_ends_with_the_program(self):
        t = self.start_in_member()
        pid = t.program_pid("drover")
        t.send_keys("C-e")
        deadline = time.time() + 20
        while not os.path.exists(self.editor_pid) and time.time() < deadline:
            time.sleep(0.05)
        with open(self.editor_pid) as f:
            editor = int(f.read())
        self.assertTrue(running(editor))
        os.kill(pid, signal.SIGTERM)
        self.assert_clean(t)
        deadline = time.time() + 10
        while running(editor) and time.time() < deadline:
            time.sleep(0.05)
        self.assertFalse(running(editor), "the editor outlived the program")


if __name__ == "__main__":
    unittest.main()
