"""The image viewer started from the directory list in a real terminal: the picture in
half blocks, help, saving, ESC back to the list, CTRL+Q out of both programs, a slide
show of tagged images, a damaged image."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program  # noqa: E402

HALF_BLOCK = "\u2580"


class ImageViewer(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="drover-image-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.prog = os.path.join(self.root, "prog")
        os.mkdir(self.prog)
        for name in ("drover", "droveri.exe", "command.com", "DROVER.INI"):
            src = program(name) if name != "DROVER.INI" else os.path.join(
                os.path.dirname(program("drover")), name)
            shutil.copy2(src, os.path.join(self.prog, name))
        self.docs = os.path.join(self.root, "pics")
        os.mkdir(self.docs)
        # Red left half, blue right half.
        subprocess.run(["convert", "-size", "20x40", "xc:red", "-size", "20x40", "xc:blue",
                        "+append", os.path.join(self.docs, "a.gif")], check=True)
        subprocess.run(["convert", "-size", "40x40", "xc:lime", os.path.join(self.docs, "b.gif")],
                       check=True)
        with open(os.path.join(self.docs, "bad.gif"), "wb") as f:
            f.write(b"GIF87a\x01")

    def start(self, env=None):
        env = env or {"DROVER_DISPLAY": "terminal", "DROVER_GRAPHICS": "blocks", "COLORTERM": "truecolor"}
        t = Terminal([os.path.join(self.prog, "drover")], cwd=self.docs, env=env)
        self.addCleanup(t.close)
        t.wait_for(" Press ENTER To Select File", row=25)
        return t

    def entries(self, t):
        return [line[62:75] for line in t.lines()[3:20]]

    def open_entry(self, t, name):
        target = self.entries(t).index(name)
        t.send_keys(*(["Down"] * target))
        t.send_keys("Enter")

    def picture(self, t):
        """The colours across the middle row while a picture is up, else None."""
        cells = t.cells().buffer
        row = cells[12]
        if any(row[c].data != HALF_BLOCK for c in range(80)):
            return None
        return [row[c].fg for c in range(80)]

    def wait_picture(self, t):
        t.wait_until(lambda: self.picture(t) is not None, "the picture")
        return self.picture(t)

    def test_view_help_save_and_back(self):
        t = self.start()
        self.open_entry(t, "a        gif ")
        colours = self.wait_picture(t)
        # 40x40 centred in 320x200: the red half left of the blue half. Around it the
        # screen shows colour register 0, which the file's palette made red.
        self.assertEqual(colours[0], "ff0000")
        self.assertEqual(colours[38], "ff0000")
        self.assertEqual(colours[41], "0000ff")
        t.send_keys("Tab")                       # fit: the picture fills the screen
        t.wait_until(lambda: (self.picture(t) or [""])[79] == "0000ff", "the fitted picture")
        t.send_keys("F1")
        t.wait_for(" DeskROVER Help ", row=3)
        t.send_keys("End")
        t.wait_for("uncompressed).", row=20)
        t.send_keys("Escape")
        self.wait_picture(t)
        t.send_keys("F4")
        t.wait_for(" PCX Image Dimensions: 40x40", row=25)
        t.send_keys("Enter")
        t.wait_for(" PCX Name:", row=25)
        t.send_keys("S-DC")
        t.send_text("saved.pcx")
        t.send_keys("Enter")
        self.wait_picture(t)
        out = os.path.join(self.docs, "saved.pcx")
        t.wait_until(lambda: os.path.exists(out), "the saved file")
        t.send_keys("Escape")
        t.wait_for(" Press ENTER To Select File", row=25)
        size = subprocess.run(["identify", "-format", "%wx%h", out], capture_output=True,
                              text=True).stdout
        self.assertEqual(size, "40x40")
        pixel = subprocess.run(["convert", out, "-crop", "1x1+39+0", "txt:-"], capture_output=True,
                               text=True).stdout
        self.assertIn("(0,0,255)", pixel)
        t.send_keys("C-q")
        t.wait_exit()

    def test_inside_tmux_the_outer_terminal_picks_the_form(self):
        """Asked nothing, the viewer asks tmux: a kitty outside with passthrough on gets
        the picture as placeholder cells tmux keeps as text; passthrough off, half
        blocks."""
        placeholder = "\U0010eeee"
        for passthrough, want in (("on", placeholder), ("off", HALF_BLOCK)):
            with self.subTest(passthrough=passthrough):
                t = self.start({"DROVER_DISPLAY": "terminal", "KITTY_WINDOW_ID": "1", "COLORTERM": "truecolor"})
                t._tmux("set-option", "-g", "allow-passthrough", passthrough)
                self.open_entry(t, "a        gif ")
                t.wait_until(lambda: want in t.lines()[12], "the picture as %r" % want)
                if want == placeholder:
                    row = t.lines()[12]
                    self.assertEqual(row.count(placeholder), 80)
                    self.assertNotIn(HALF_BLOCK, row)
                t.send_keys("Escape")
                t.wait_for(" Press ENTER To Select File", row=25)
                t.send_keys("C-q")
                t.wait_exit()

    def test_crop_keys_in_the_terminal(self):
        t = self.start()
        self.open_entry(t, "a        gif ")
        self.wait_picture(t)
        t.send_keys("IC")                         # INSERT: the cursor step
        t.wait_for(" Cursor Resolution (1 to 1000): 100", row=25)
        t.send_keys("S-DC")
        t.send_text("10")
        t.send_keys("Enter")
        self.wait_picture(t)
        t.send_keys("C-S-Right")                  # right Shift + RIGHT: right border inward
        t.send_keys("S-Down")                     # left Shift + DOWN: bottom outward (at the edge)
        t.send_keys("C-S-Up")                     # right Shift + UP: top border inward
        t.send_keys("F4")
        t.wait_for(" PCX Image Dimensions: 30x30", row=25)
        t.send_keys("Escape")
        self.wait_picture(t)
        t.send_keys("BSpace")                     # BACKSPACE: the whole image again
        t.send_keys("F4")
        t.wait_for(" PCX Image Dimensions: 40x40", row=25)
        t.send_keys("Escape")
        self.wait_picture(t)
        t.send_keys("Escape")
        t.wait_for(" Press ENTER To Select File", row=25)

    def test_ctrl_q_quits_both_programs(self):
        t = self.start()
        self.open_entry(t, "b        gif ")
        self.wait_picture(t)
        t.send_keys("C-q")
        t.wait_exit()

    def test_slide_show_of_tagged_images(self):
        t = self.start()
        e = self.entries(t)
        t.send_keys(*(["Down"] * e.index("a        gif ")))
        t.send_keys("Space")
        t.send_keys("Down", "Space")             # b.gif follows a.gif
        t.wait_for("Slide-Show Command", row=25)
        t.send_keys("C-w")
        first = self.wait_picture(t)
        # ESC does nothing in a slide show. It goes as a complete sequence (kitty's
        # form), which the ENTER after it cannot turn into ALT+ENTER however late the
        # viewer reads them.
        t.send_bytes("\x1b[27u")
        t.send_keys("Enter")
        t.wait_until(lambda: self.picture(t) not in (None, first), "the next image")
        self.assertEqual(self.picture(t)[40], "00ff00")
        t.send_keys("C-w")
        t.wait_for(" Press ENTER To Select File", row=25)

    def test_damaged_image_shows_its_message(self):
        t = self.start()
        self.open_entry(t, "bad      gif ")
        t.wait_for(" Unreadable GIF Format", row=25)
        t.send_keys("Escape")
        t.wait_for(" Press ENTER To Select File", row=25)


if __name__ == "__main__":
    unittest.main()
