"""The image viewer from the directory list in a real terminal, for every image type it
opens and every save key: ENTER on a .pcx, .tga, .tif or .bif file shows it; F2 to F8
write files that ImageMagick, Pillow and netpbm read with the expected pixels; the name
typed becomes the next default and its directory comes back to the list for the next image; a saved file
opens in the viewer again."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal, program  # noqa: E402

HALF_BLOCK = "\u2580"
LIST_PROMPT = " Press ENTER To Select File"

# Quadrants of every test picture, and where TAB puts them on the 80x25 terminal.
QUADRANTS = {"top left": "red", "top right": "lime", "bottom left": "blue",
             "bottom right": "yellow"}
CELLS = {"top left": (6, 20), "top right": (6, 60), "bottom left": (18, 20),
         "bottom right": (18, 60)}
RGB = {"red": (255, 0, 0), "lime": (0, 255, 0), "blue": (0, 0, 255), "yellow": (255, 255, 0)}


# What a BIF file holds for them: (30 red + 59 green + 11 blue) / 100.
GREY = {"red": 76, "lime": 150, "blue": 28, "yellow": 226}


def colour_name(rgb, colours=RGB):
    """The nearest of the four colours (the 256-colour reduction keeps 5 bits)."""
    return min(colours, key=lambda n: sum((a - b) ** 2 for a, b in zip(colours[n], rgb)))


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4)) if len(text) == 6 else (-1, -1, -1)


def parse_ppm(data):
    """(width, height, pixel(x, y)) of a binary 8-bit PPM, or None."""
    fields = data.split(None, 4)
    if len(fields) < 5 or fields[0] != b"P6" or fields[3] != b"255":
        return None
    w, h = int(fields[1]), int(fields[2])
    body = data[len(data) - 3 * w * h:]
    if len(body) != 3 * w * h:
        return None
    return w, h, lambda x, y: tuple(body[3 * (y * w + x):3 * (y * w + x) + 3])


class ImageSaving(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="drover-save-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.prog = os.path.join(self.root, "prog")
        os.mkdir(self.prog)
        for name in ("drover", "droveri.exe", "command.com"):
            shutil.copy2(program(name), os.path.join(self.prog, name))
        # Work directories of its own: other runs of the program may share the default.
        self.temp = os.path.join(self.root, "tmp")
        os.mkdir(self.temp)
        with open(os.path.join(os.path.dirname(program("drover")), "DROVER.INI"), "rb") as f:
            ini = f.read().split(b"\r\n")
        ini = [b"TempDir=c:" + self.temp.replace("/", "\\").encode() if l.startswith(b"TempDir=")
               else l for l in ini]
        with open(os.path.join(self.prog, "DROVER.INI"), "wb") as f:
            f.write(b"\r\n".join(ini))
        self.docs = os.path.join(self.root, "pics")
        os.makedirs(os.path.join(self.docs, "out"))
        quad = ["(", "-size", "20x15", "xc:red", "xc:lime", "+append", ")",
                "(", "-size", "20x15", "xc:blue", "xc:yellow", "+append", ")", "-append"]
        self.magick(quad + ["-type", "Palette", "quad.gif"])
        self.magick(quad + ["-type", "Palette", "quad.pcx"])
        self.magick(quad + ["-type", "TrueColor", "-depth", "8", "rgb.tif"])
        # Today's formats; the WebP file's long extension shows as an alias in the list.
        for name in ("quad.png", "quad.jpg", "quad.bmp", "quad.webp"):
            self.magick(quad + ["-quality", "95", name])
        # TARGA upright from the top row, so no reader has to guess the origin.
        header = bytes([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 30, 0, 24, 0x20])
        rows = b"".join(bytes(RGB[self.quadrant(x, y)][::-1]) for y in range(30) for x in range(40))
        with open(os.path.join(self.docs, "quad.tga"), "wb") as f:
            f.write(header + rows)
        with open(os.path.join(self.docs, "quad.bif"), "wb") as f:
            f.write(bytes(GREY[self.quadrant(x, y)] for y in range(30) for x in range(40)))

    @staticmethod
    def quadrant(x, y):
        return QUADRANTS[("top " if y < 15 else "bottom ") + ("left" if x < 20 else "right")]

    def magick(self, args):
        subprocess.run(["convert"] + args, cwd=self.docs, check=True)

    def start(self, adapter="vesa"):
        env = {"DROVER_DISPLAY": "terminal", "DROVER_GRAPHICS": "blocks", "COLORTERM": "truecolor",
               "DROVER_ADAPTER": adapter}
        t = Terminal([os.path.join(self.prog, "drover")], cwd=self.docs, env=env)
        self.addCleanup(t.close)
        t.wait_for(LIST_PROMPT, row=25)
        return t

    def open_entry(self, t, name):
        entries = [line[62:75] for line in t.lines()[3:20]]
        if name not in entries and "*" in name:  # an alias: its stem and extension
            stem, ext = name.split("*")
            found = [e for e in entries if e.startswith(stem) and e.endswith(ext)]
            self.assertTrue(found, "no %s in %r" % (name, entries))
            name = found[0]
        t.send_keys("Home", *(["Down"] * entries.index(name)), "Enter")

    def fitted_quadrants(self, t, colours=RGB):
        """Once the picture is up, TAB, then the colours the four quadrants show on the
        whole screen."""
        def seen():
            cells = t.cells().buffer
            if any(cells[12][c].data != HALF_BLOCK for c in range(80)):
                return None
            return {q: colour_name(hex_rgb(cells[r][c].fg), colours) for q, (r, c) in CELLS.items()}
        t.wait_until(lambda: seen() is not None, "the picture")
        t.send_keys("Tab")
        t.wait_until(lambda: seen() == QUADRANTS, "the fitted picture's quadrants")

    def ask(self, t, key, answers):
        """One save: the key, then each (prompt, answer) in turn; answer None takes the
        default, a text replaces it."""
        t.send_keys(key)
        for prompt, answer in answers:
            t.wait_for(prompt, row=25)
            if answer is not None:
                t.send_keys("S-DC")
                t.send_text(answer)
            t.send_keys("Enter")

    def pixel(self, path, x, y):
        out = subprocess.run(["convert", path, "-auto-orient", "-crop", "1x1+%d+%d" % (x, y),
                              "-depth", "8", "txt:-"], capture_output=True, text=True).stdout
        return colour_name(tuple(int(v) for v in out.split("(")[-1].split(")")[0].split(",")[:3]))

    NETPBM = {".gif": "giftopnm", ".pcx": "pcxtoppm", ".tga": "tgatoppm", ".tif": "tifftopnm",
              ".png": "pngtopnm", ".jpg": "jpegtopnm"}

    def peer_pictures(self, path):
        """(peer, (w, h, pixel(x, y)) or None) for Pillow and netpbm, each as a PPM."""
        out = []
        pil = ("import sys\nfrom PIL import Image\n"
               "sys.stdout.buffer.write(b'P6 %d %d 255\\n' % Image.open(sys.argv[1]).size)\n"
               "sys.stdout.buffer.write(Image.open(sys.argv[1]).convert('RGB').tobytes())\n")
        python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else "python3"
        if subprocess.run([python, "-c", "import PIL"], capture_output=True).returncode != 0:
            self.skipTest("Pillow (python3-pil) is not installed")
        out.append(("Pillow", parse_ppm(subprocess.run([python, "-c", pil, path], capture_output=True).stdout)))
        tool = self.NETPBM[os.path.splitext(path)[1]]
        if shutil.which(tool) is None:
            self.skipTest("netpbm is not installed")
        pnm = subprocess.run([tool, path], capture_output=True).stdout
        out.append(("netpbm", parse_ppm(subprocess.run(["ppmtoppm"], input=pnm, capture_output=True).stdout)))
        return out

    def test_every_type_opens_from_the_list(self):
        for adapter in ("vesa", "vga"):  # 24-bit pictures in HiColor, and reduced to 256
            t = self.start(adapter)
            for name in ("quad     gif ", "quad     pcx ", "quad     tga ", "rgb      tif ", "quad     png ",
                         "quad     jpg ", "quad     bmp ", "qua~*web "):
                with self.subTest(adapter=adapter, name=name):
                    self.open_entry(t, name)
                    self.fitted_quadrants(t)
                    t.send_keys("Escape")
                    t.wait_for(LIST_PROMPT, row=25)
            self.open_entry(t, "quad     bif ")
            t.wait_for(" BIF Image Dimensions: 320x200", row=25)
            t.send_keys("S-DC")
            t.send_text("40x30")
            t.send_keys("Enter")
            self.fitted_quadrants(t, {n: (g, g, g) for n, g in GREY.items()})
            t.send_keys("C-q")
            t.wait_exit()

    def test_todays_formats_saved_as_tiff_and_png(self):
        """F8 (24-bit TIFF), F9 (PNG) and F10 (JPEG) of pictures in today's formats hold
        the original's pixels; every peer opens them."""
        t = self.start()
        out = os.path.join(self.docs, "out")
        for n, source in enumerate(("quad     png ", "quad     jpg ", "qua~*web ")):
            with self.subTest(source=source):
                # The reply carried the directory typed back: later names start there.
                # (The WebP file's default is its alias, "qua~XXXX".)
                first = "quad.tif" if n == 0 else "out\\quad.tif" if n == 1 else "out\\qua~"
                self.open_entry(t, source)
                self.fitted_quadrants(t)
                dims = " %s Image Dimensions: 40x30"
                self.ask(t, "F8", [(dims % "TIF", None), (" TIF Name: " + first, "out\\t8.tif")])
                self.ask(t, "F9", [(dims % "PNG", None), (" PNG Name: out\\t8.png", "out\\p9.png")])
                self.ask(t, "F10", [(dims % "JPEG", None), (" JPEG Quality (1 to 100): 90", None),
                                    (" JPEG Name: out\\p9.jpg", "out\\j10.jpg")])
                t.wait_until(lambda: os.path.exists(os.path.join(out, "j10.jpg")), "the JPEG file")
                t.send_keys("Escape")
                t.wait_for(LIST_PROMPT, row=25)
                for name, kind in (("t8.tif", "TIFF"), ("p9.png", "PNG"), ("j10.jpg", "JPEG")):
                    path = os.path.join(out, name)
                    size = subprocess.run(["identify", "-format", "%m %wx%h", path], capture_output=True,
                                          text=True).stdout
                    self.assertEqual(size, "%s 40x30" % kind, name)
                    for qx, qy in ((0, 0), (39, 0), (0, 29), (39, 29), (19, 14)):
                        self.assertEqual(self.pixel(path, qx, qy), self.quadrant(qx, qy), "%s at %d,%d" % (name, qx, qy))
                    for peer, ppm in self.peer_pictures(path):
                        self.assertIsNotNone(ppm, "%s refuses %s" % (peer, name))
                        self.assertEqual(colour_name(ppm[2](30, 20)), "yellow", "%s in %s" % (name, peer))
                for name in ("t8.tif", "p9.png", "j10.jpg"):
                    os.remove(os.path.join(out, name))
        t.send_keys("C-q")
        t.wait_exit()

    def test_every_save_key_and_the_default_names(self):
        t = self.start()
        self.open_entry(t, "quad     gif ")
        self.fitted_quadrants(t)
        dims = " %s Image Dimensions: 40x30"
        self.ask(t, "F3", [(dims % "GIF", None), (" GIF Format (1=87a, 2=89a): 1", "2"),
                           (" GIF Name: quad.gif", "out\\g89.gif")])
        # The name typed, without its extension, is the next default.
        self.ask(t, "F4", [(dims % "PCX", None), (" PCX Name: out\\g89.pcx", "out\\p.pcx")])
        self.ask(t, "F5", [(dims % "EPS", None), (" EPS Format (2=Grayscale EPSF-2.0, 3=Color EPSF-3.0): 2", "3"),
                           (" EPS Name: out\\p.eps", "out\\e.eps")])
        self.ask(t, "F6", [(dims % "TGA", "80x60"), (" Compression (0=None, 1=RLE): 0", "1"),
                           (" TGA Name: out\\e.tga", "out\\t.tga")])
        self.ask(t, "F7", [(dims % "TIF", None), (" Compression (0=None, 1=LZW, 2=PackBits): 0", "1"),
                           (" TIF Name: out\\t.tif", "out\\f7.tif")])
        self.ask(t, "F8", [(dims % "TIF", "20x15"), (" TIF Name: out\\f7.tif", "out\\f8.tif")])
        self.ask(t, "F2", [(" BIF Image Dimensions: 320x200", "40x30"), (" BIF Name: out\\f8.bif", "out\\b.bif")])
        out = os.path.join(self.docs, "out")
        t.wait_until(lambda: os.path.exists(os.path.join(out, "b.bif")), "the last file")
        t.send_keys("Escape")
        t.wait_for(LIST_PROMPT, row=25)

        cases = [("g89.gif", 40, 30, "GIF"), ("p.pcx", 40, 30, "PCX"), ("t.tga", 80, 60, "TGA"),
                 ("f7.tif", 40, 30, "TIFF"), ("f8.tif", 20, 15, "TIFF")]
        for name, w, h, kind in cases:
            path = os.path.join(out, name)
            with self.subTest(name=name):
                size = subprocess.run(["identify", "-format", "%m %wx%h", path], capture_output=True,
                                      text=True).stdout
                self.assertEqual(size, "%s %dx%d" % (kind, w, h))
                for qx, qy in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1), (w // 2 - 1, h // 2 - 1)):
                    self.assertEqual(self.pixel(path, qx, qy), self.quadrant(qx * 40 // w, qy * 30 // h),
                                     "%s at %d,%d" % (name, qx, qy))
            # The other readers a user may have: Pillow and netpbm.
            for peer, ppm in self.peer_pictures(path):
                with self.subTest(name=name, peer=peer):
                    self.assertIsNotNone(ppm, "%s refuses %s" % (peer, name))
                    pw, ph, px = ppm
                    self.assertEqual((pw, ph), (w, h))
                    for qx, qy in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
                        self.assertEqual(colour_name(px(qx, qy)), self.quadrant(qx * 40 // w, qy * 30 // h),
                                         "%s at %d,%d in %s" % (name, qx, qy, peer))
        with open(os.path.join(out, "g89.gif"), "rb") as f:
            gif = f.read()
        self.assertTrue(gif.startswith(b"GIF89a"))
        self.assertIn(b"using DeskROVER.", gif)
        with open(os.path.join(out, "t.tga"), "rb") as f:
            self.assertEqual(f.read(3)[2], 10)  # run-length encoded
        compression = subprocess.run(["identify", "-format", "%C", os.path.join(out, "f7.tif")],
                                     capture_output=True, text=True).stdout
        self.assertEqual(compression, "LZW")
        with open(os.path.join(out, "e.eps"), "rb") as f:
            eps = f.read()
        self.assertTrue(eps.startswith(b"%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 40 30\r\n"))
        self.assertIn(b"[/Indexed /DeviceRGB 255 <", eps)
        self.assertTrue(eps.endswith(b"\r\nshowpage\r\n"))
        with open(os.path.join(out, "b.bif"), "rb") as f:
            bif = f.read()
        self.assertEqual(len(bif), 40 * 30)
        self.assertEqual([bif[0], bif[39], bif[29 * 40], bif[-1]], [GREY[q] for q in QUADRANTS.values()])

        # The reply carried the directory back: the next image's names start there.
        self.open_entry(t, "quad     pcx ")
        self.fitted_quadrants(t)
        t.send_keys("F6")
        t.wait_for(dims % "TGA", row=25)
        t.send_keys("Enter")
        t.wait_for(" Compression (0=None, 1=RLE): 0", row=25)
        t.send_keys("Enter")
        t.wait_for(" TGA Name: out\\quad.tga", row=25)
        t.send_keys("Escape")
        t.send_keys("Escape")
        t.wait_for(LIST_PROMPT, row=25)
        # The saved files open in the viewer again.
        self.open_entry(t, "OUT          ")
        t.wait_until(lambda: "t        tga " in "\n".join(t.lines()), "the saved files in the list")
        for name in ("t        tga ", "f7       tif ", "p        pcx ", "g89      gif "):
            with self.subTest(reloaded=name):
                self.open_entry(t, name)
                self.fitted_quadrants(t)
                t.send_keys("Escape")
                t.wait_for(LIST_PROMPT, row=25)
        t.send_keys("C-q")
        t.wait_exit()


if __name__ == "__main__":
    unittest.main()
