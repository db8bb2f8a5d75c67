"""PNG, JPEG, WebP and BMP pictures written by other programs (the picture corpus, and
those Debian packages ship in /usr/share/doc): each reads to Pillow's pixels (its
first frame, turned upright by the EXIF orientation for JPEG, transparency over black,
16-bit samples cut to their high byte), or is refused with an error when Pillow cannot
read it either; where Pillow refuses or differs, ImageMagick breaks the tie. A file
damaged on purpose (a "bad" folder, or named broken, truncated or crash) is refused
cleanly, or shows what Pillow shows when the damage is in a part no pixel needs. The
kit's record is at least 10x10: the picture is compared at its top left."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import corpus_util as cu  # noqa: E402

KINDS = (".png", ".jpg", ".jpeg", ".webp", ".bmp")


# Shown where no peer agrees, and why that is sound.
ACCEPTED = {
    # Bit fields of odd widths: Pillow refuses them; ImageMagick scales 2-, 3- and
    # 4-bit channels short of white (3 of 3 gives 192). We scale every width to the
    # full range, as both scale 5- and 6-bit channels.
    "pil-bmp-q-rgb16-231.bmp": "odd bit fields",
    "pil-bmp-q-rgba16-4444.bmp": "odd bit fields",
    "pil-bmp-q-rgb32-111110.bmp": "odd bit fields",
    # Only its EXIF block is cut short; the picture is whole, and ImageMagick shows
    # it as we do (Pillow stops at the EXIF block).
    "pil-truncated_exif_dpi.jpg": "EXIF cut short",
}


def debian_pictures():
    """Pictures that Debian packages installed on this machine ship in their
    documentation (made by other software; which ones depends on the machine)."""
    found = []
    for top, _, files in os.walk("/usr/share/doc"):
        found += [os.path.join(top, f) for f in files if f.lower().endswith(KINDS)]
    return sorted(found)[:300]


def damaged(name):
    n = name.lower()
    return "-b-" in n or any(w in n for w in ("broken", "truncated", "crash"))


def over_black(pixels):
    """RGBA bytes to RGB bytes, each colour times its alpha, as the viewer shows it."""
    out = bytearray()
    for i in range(0, len(pixels), 4):
        a = pixels[i + 3]
        out += bytes((c * a + 127) // 255 for c in pixels[i:i + 3])
    return list(out)


def pillow(path, Image, ImageOps):
    """(w, h, 0, 0, samples) as Pillow reads the first frame, or None when it refuses."""
    try:
        with Image.open(path) as im:
            im.seek(0)
            im.load()
            if path.lower().endswith((".jpg", ".jpeg")):
                im = ImageOps.exif_transpose(im)
            if im.mode in ("I;16", "I;16B", "I;16L", "I"):
                v = [min(max(p, 0), 65535) >> 8 for p in im.getdata()]
                return im.width, im.height, 0, 0, [c for p in v for c in (p, p, p)]
            if im.mode == "CMYK":
                return im.width, im.height, 0, 0, cu.cmyk_to_rgb(im.tobytes())
            if im.mode in ("RGBA", "LA", "PA", "La", "RGBa") or "transparency" in im.info:
                return im.width, im.height, 0, 0, over_black(im.convert("RGBA").tobytes())
            return im.width, im.height, 0, 0, list(im.convert("RGB").tobytes())
    except Exception:  # noqa: BLE001 - any failure of the peer is a refusal
        return None


def magick(path):
    """(w, h, 0, 0, samples) as ImageMagick reads the first frame (upright, over black),
    or None."""
    rc, out, _ = cu.run(["convert", path + "[0]", "-auto-orient", "-background", "black", "-alpha", "remove",
                         "-alpha", "off", "-depth", "8", "ppm:-"])
    if rc != 0 or not out:
        return None
    w, h, samples = cu.read_ppm(out)
    return w, h, 0, 0, samples


def main():  # noqa: C901 - one pass over the folder with its cases in order
    folder = cu.corpus_dir("picture")
    try:
        from PIL import Image, ImageOps
    except ImportError:
        print("SKIPPED: Pillow (python3-pil), the trusted reader, is not installed")
        sys.exit(77)
    cu.require_tool("convert")
    failures, counts = [], {"same": 0, "refused": 0, "damaged": 0, "tie": 0, "accepted": 0}
    paths = [os.path.join(folder, n) for n in sorted(os.listdir(folder)) if n.lower().endswith(KINDS)]
    for path in paths + debian_pictures():
        name = os.path.basename(path) if path.startswith(folder) else path
        mine = cu.ours(path)
        refused = isinstance(mine, str)
        theirs = pillow(path, Image, ImageOps)
        if refused and (theirs is None or damaged(name)):
            counts["damaged" if damaged(name) else "refused"] += 1
            continue
        if not refused and theirs is not None:
            bad = cu.differences(mine, theirs)
            if bad == 0:
                counts["same"] += 1
                continue
        # Where Pillow refuses or differs, ImageMagick breaks the tie (Debian's Pillow
        # reads some run-length BMP files wrong); a damaged file never gets one.
        tie = None if refused or damaged(name) else magick(path)
        if tie is not None and cu.differences(mine, tie) == 0:
            counts["tie"] += 1
            print("ImageMagick's answer: " + name)
            continue
        if name in ACCEPTED and not refused:
            counts["accepted"] += 1
            continue
        if not refused and theirs is not None:
            failures.append("%s: %d of %d pixels differ" % (name, cu.differences(mine, theirs), theirs[0] * theirs[1]))
        elif refused:
            failures.append("%s: we refuse it (%s), Pillow reads %dx%d" % (name, mine, theirs[0], theirs[1]))
        else:
            failures.append("%s: Pillow refuses it, we show %dx%d" % (name, mine[0], mine[1]))
    print("%d same as Pillow, %d refused like Pillow, %d damaged ones refused, "
          "%d same as ImageMagick where Pillow refuses or differs, %d accepted exceptions" %
          (counts["same"], counts["refused"], counts["damaged"], counts["tie"], counts["accepted"]))
    return cu.report(failures)


if __name__ == "__main__":
    sys.exit(main())
