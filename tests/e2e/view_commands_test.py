"""The view's outside-program commands in a real terminal: Edit starts the editor on
the file and the view reopens at its top; DOS starts the shell and comes back to the
same screen; Print sends the DEFAULT configuration and the file to a port file."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program_folders  # noqa: E402


class ViewCommands(unittest.TestCase):
    def setUp(self):
        # A program directory of our own with the installed programs and DROVER.INI.
        self.root, self.prog, self.docs = program_folders(self, "drover-cmds-")
        with open(os.path.join(self.docs, "notes.txt"), "wb") as f:
            f.write(b"first line\r\nsecond line\r\n")
        # The "editor": appends a line, as a user saving the file would.
        self.editor = os.path.join(self.root, "editor.sh")
        with open(self.editor, "w") as f:
            f.write("#!/bin/sh\nprintf 'added by editor\\r\\n' >> \"$1\"\n")
        os.chmod(self.editor, 0o755)
        self.port = os.path.join(self.root, "lpt1.out")

    def start(self):
        env = {"VISUAL": self.editor, "EDITOR": self.editor, "SHELL": "/bin/sh",
               "DROVER_LPT1": self.port, "DROVER_PRN": self.port}
        t = Terminal([os.path.join(self.prog, "drover"), "notes.txt"], cwd=self.docs, env=env)
        self.addCleanup(t.close)
        t.wait_for("notes.txt", row=25)
        t.wait_for("first line")
        return t

    def test_edit_reopens_the_file_with_the_editors_change(self):
        t = self.start()
        t.send_keys("C-e")
        t.wait_for("added by editor")
        t.wait_for("Menu", row=25)
        self.assertTrue(t.lines()[1].startswith("│first line"), t.lines()[1])
        with open(os.path.join(self.docs, "notes.txt"), "rb") as f:
            self.assertEqual(f.read(), b"first line\r\nsecond line\r\nadded by editor\r\n")
        t.send_keys("C-q")
        t.wait_exit()

    def test_dos_shell_comes_back_to_the_same_screen(self):
        t = self.start()
        before = t.lines()
        t.send_keys("C-d")
        t.wait_for("Type EXIT to return to DeskROVER.")
        t.send_text("echo shell-was-here\r")
        t.wait_for("shell-was-here")
        t.send_text("exit\r")
        t.wait_for("Menu", row=25)
        t.wait_until(lambda: t.lines()[:24] == before[:24], "the screen as it was")
        t.send_keys("C-q")
        t.wait_exit()

    def test_print_sends_the_file_to_the_port(self):
        t = self.start()
        t.send_keys("C-p")
        t.wait_until(lambda: os.path.exists(self.port) and
                     open(self.port, "rb").read().endswith(b"second line\r\n"), "the printout")
        t.send_keys("C-q")
        t.wait_exit()
        with open(self.port, "rb") as f:
            self.assertEqual(f.read(), b"first line\r\nsecond line\r\n")


if __name__ == "__main__":
    unittest.main()
