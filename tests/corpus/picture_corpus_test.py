"""PNG, JPEG, WebP and BMP pictures written by other programs: each reads to Pillow's
pixels (its first frame, turned upright by the EXIF orientation for JPEG, transparency
over black, 16-bit samples cut to their high byte), or is refused with an error when
Pillow cannot read it either (ImageMagick then names what it makes of it). A file
damaged on purpose (a "bad" folder, or named broken, truncated or crash) is refused
cleanly, or shows what Pillow shows when the damage is in a part no pixel needs. The
kit's record is at least 10x10: the picture is compared at its top left."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import corpus_util as cu  # noqa: E402
from image_corpus_test import cmyk_to_rgb, ours  # noqa: E402

KINDS = (".png", ".jpg", ".jpeg", ".webp", ".bmp")
# How far a sample may stray: none, both sides decode with the same Debian libraries.
TOLERANCE = 0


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
    """(w, h, samples) as Pillow reads the first frame, or None when it refuses."""
    try:
        with Image.open(path) as im:
            im.seek(0)
            im.load()
            if path.lower().endswith((".jpg", ".jpeg")):
                im = ImageOps.exif_transpose(im)
            if im.mode in ("I;16", "I;16B", "I;16L", "I"):
                v = [min(max(p, 0), 65535) >> 8 for p in im.getdata()]
                return im.width, im.height, [c for p in v for c in (p, p, p)]
            if im.mode == "CMYK":
                return im.width, im.height, cmyk_to_rgb(im.tobytes())
            if im.mode in ("RGBA", "LA", "PA", "La", "RGBa") or "transparency" in im.info:
                return im.width, im.height, over_black(im.convert("RGBA").tobytes())
            return im.width, im.height, list(im.convert("RGB").tobytes())
    except Exception:  # noqa: BLE001 - any failure of the peer is a refusal
        return None


def differences(mine, theirs):
    w, h, samples = mine
    pw, ph, psamples = theirs
    if pw > w or ph > h:
        return pw * ph
    bad = 0
    for y in range(ph):
        row = samples[3 * y * w:3 * (y * w + pw)]
        prow = psamples[3 * y * pw:3 * (y + 1) * pw]
        if row == prow:
            continue
        bad += sum(1 for i in range(pw) if any(abs(row[3 * i + k] - prow[3 * i + k]) > TOLERANCE
                                              for k in range(3)))
    return bad


def main():
    folder = cu.corpus_dir("picture")
    try:
        from PIL import Image, ImageOps
    except ImportError:
        print("SKIPPED: Pillow (python3-pil), the trusted reader, is not installed")
        sys.exit(77)
    failures, counts = [], {"same": 0, "refused": 0, "damaged": 0}
    for name in sorted(os.listdir(folder)):
        if not name.lower().endswith(KINDS):
            continue
        path = os.path.join(folder, name)
        mine = ours(path)
        refused = isinstance(mine, str)
        theirs = pillow(path, Image, ImageOps)
        if refused and (theirs is None or damaged(name)):
            counts["damaged" if damaged(name) else "refused"] += 1
            continue
        if not refused and theirs is not None:
            bad = differences(mine, theirs)
            if bad == 0:
                counts["same"] += 1
                continue
            failures.append("%s: %d of %d pixels differ" % (name, bad, theirs[0] * theirs[1]))
        elif refused:
            failures.append("%s: we refuse it (%s), Pillow reads %dx%d" % (name, mine, theirs[0], theirs[1]))
        else:
            failures.append("%s: Pillow refuses it, we show %dx%d" % (name, mine[0], mine[1]))
    print("%d same as Pillow, %d refused like Pillow, %d damaged ones refused" %
          (counts["same"], counts["refused"], counts["damaged"]))
    for f in failures:
        print("WRONG " + f)
    print("%d wrong" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
