"""Pictures written by other programs: every one in the corpus reads to ImageMagick's
pixels (taken at 16 bits and cut to their high byte, the kit's own rule for deeper
samples), or is refused with an error code when ImageMagick cannot read it either.
Where ImageMagick and we differ, or it refuses what we show, Pillow breaks the tie
(for the 8-bit kinds of picture it can compare). The kit's record is at least 10x10
and a GIF's is its logical screen: the peer's frame is compared where its page offset
puts it."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import corpus_util as cu  # noqa: E402


# Kinds of picture the viewer does not convert: it refuses them (never shows wrong
# colours). CIELab needs a colour model of its own.
OUT_OF_REACH = {
    "pil-hopper.Lab.tif": "CIELab",
    "pil-lab.tif": "CIELab",
    "pil-lab-green.tif": "CIELab",
    "pil-lab-red.tif": "CIELab",
}


def peer(path):
    """ImageMagick's first frame: (w, h, x, y, samples), or None when it cannot read it;
    and its warnings. Where it warns, a refusal of ours is accepted too."""
    rc, out, err = cu.run(["identify", "-format", "%w %h %X %Y\n", path + "[0]"])
    if rc != 0 or not out.strip():
        return None, err
    w, h, x, y = (int(v) for v in out.split(b"\n")[0].split())
    if not path.lower().endswith(".gif"):
        x = y = 0  # a TIFF position is a print placement, not part of the picture
    # A TARGA file's origin bits say how its rows are stored; ImageMagick keeps them as
    # stored and only notes the orientation, so it is applied here.
    orient = ["-auto-orient"] if path.lower().endswith(".tga") else []
    rc, out, err2 = cu.run(["convert", path + "[0]"] + orient + ["-depth", "16", "ppm:-"])
    if rc != 0 or not out:
        return None, err + err2
    pw, ph, samples = cu.read_ppm(out)
    if (pw, ph) != (w, h):
        raise ValueError("identify and convert disagree on %s" % path)
    return (w, h, max(x, 0), max(y, 0), samples), err + err2


def pillow(path):
    """Pillow's first frame as 8-bit RGB: (w, h, 0, 0, samples), or None when it cannot
    read it or holds it in a kind (16-bit, float) whose conversion to 8 bits is its own."""
    try:
        with Image.open(path) as im:
            if im.mode not in ("1", "L", "P", "LA", "PA", "RGB", "RGBA", "CMYK"):
                return None
            if im.mode == "CMYK":  # Pillow's own conversion is not ours: the inks are taken
                return im.width, im.height, 0, 0, cu.cmyk_to_rgb(im.tobytes())
            rgb = im.convert("RGB")
            return rgb.width, rgb.height, 0, 0, list(rgb.tobytes())
    except Exception:  # noqa: BLE001 - any failure of the peer is a refusal
        return None


def main():
    folder = cu.corpus_dir("image")
    cu.require_tool("convert")
    cu.require_tool("identify")
    global Image
    try:
        from PIL import Image
    except ImportError:
        print("SKIPPED: Pillow (python3-pil), which breaks ties, is not installed")
        sys.exit(77)
    failures, counts = [], {"same": 0, "refused": 0, "warned": 0, "tie": 0, "out": 0}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        theirs, warnings = peer(path)
        mine = cu.ours(path)
        refused = isinstance(mine, str)
        if name in OUT_OF_REACH:
            if refused:
                counts["out"] += 1
            else:
                failures.append("%s: %s is out of reach, yet we show it" % (name, OUT_OF_REACH[name]))
            continue
        if theirs is not None and not refused and cu.differences(mine, theirs) == 0:
            counts["same"] += 1
            continue
        if refused and (theirs is None or warnings.strip()):
            counts["refused" if theirs is None else "warned"] += 1
            continue
        tie = None if refused else pillow(path)
        if tie is not None and cu.differences(mine, tie) == 0:
            counts["tie"] += 1
            print("Pillow's answer: " + name)
            continue
        if refused:
            failures.append("%s: we refuse it (%s), ImageMagick reads %dx%d" %
                            (name, mine, theirs[0], theirs[1]))
        elif theirs is None:
            failures.append("%s: ImageMagick refuses it, we show %dx%d" % (name, mine[0], mine[1]))
        else:
            failures.append("%s: %d of %d pixels differ" %
                            (name, cu.differences(mine, theirs), theirs[0] * theirs[1]))
    print("%d same, %d refused like ImageMagick, %d refused where ImageMagick warns, "
          "%d same as Pillow where ImageMagick differs, %d refused as out of reach" %
          (counts["same"], counts["refused"], counts["warned"], counts["tie"], counts["out"]))
    return cu.report(failures)


if __name__ == "__main__":
    sys.exit(main())
