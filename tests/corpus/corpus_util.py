"""Shared helpers of the corpus tests: where the corpus and the built programs are, a
skip that CTest counts as skipped (exit 77) when the corpus folder is absent, and the
picture tests' record of ours, PPM reading and pixel comparison."""
import os
import shutil
import subprocess
import sys
import tempfile


def corpus_dir(kind):
    """The folder of one kind of file (zip, lzh, image, dbf); exits 77 when it is absent."""
    top = os.environ.get("DROVER_CORPUS_DIR", "")
    path = os.path.join(top, kind)
    if not top or not os.path.isdir(path):
        print("SKIPPED: corpus folder %r is absent" % path)
        sys.exit(77)
    return path


def require_tool(name):
    """A peer tool on PATH; exits 77 (skipped) with a note when it is missing."""
    path = shutil.which(name)
    if not path:
        print("SKIPPED: peer tool %r is not installed" % name)
        sys.exit(77)
    return path


def program(name):
    """A built program of ours (pkunzip.exe, lha.exe, ...)."""
    path = os.path.join(os.environ["DROVER_BIN_DIR"], name)
    if not os.path.exists(path):
        raise RuntimeError("%s is not built (%s)" % (name, path))
    return path


def run(args, cwd=None, timeout=120, stdin=subprocess.DEVNULL):
    """Runs a command; returns (exit code, stdout bytes, stderr bytes)."""
    r = subprocess.run(args, cwd=cwd, capture_output=True, timeout=timeout, stdin=stdin)
    return r.returncode, r.stdout, r.stderr


def scratch():
    """A fresh temporary directory, removed by the caller's TemporaryDirectory context."""
    return tempfile.TemporaryDirectory(prefix="drover-corpus-")


def read_ppm(data):
    """(width, height, samples) of a binary PPM; 16-bit samples cut to their high byte."""
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    at += 1
    if fields[0] != b"P6":
        raise ValueError("not a binary PPM")
    w, h, maxval = (int(f) for f in fields[1:])
    body = data[at:]
    if maxval > 255:
        samples = [body[i] for i in range(0, 6 * w * h, 2)]  # the high byte of each sample
    else:
        samples = list(body[:3 * w * h])
    if len(samples) != 3 * w * h:
        raise ValueError("short PPM")
    return w, h, samples


def cmyk_to_rgb(cmyk):
    """Inks to colours as the viewer (and ImageMagick) does without a colour profile:
    each ink and black taken away from white, at 16 bits."""
    out = []
    for i in range(0, len(cmyk), 4):
        k = cmyk[i + 3] * 257
        for c in cmyk[i:i + 3]:
            v = 65535.0 - (c * 257 / 65535.0 * (65535.0 - k) + k)
            out.append(0 if v <= 0 else 255 if v >= 65535 else int(v + 0.5) >> 8)
    return out


def ours(path):
    """Our record: (w, h, samples), or the error text of a refusal."""
    rc, out, err = run([os.path.join(os.environ["DROVER_TEST_BIN_DIR"], "image_dump"), path],
                          timeout=60)
    if rc == 1:
        return err.decode(errors="replace").strip()
    if rc != 0:
        raise RuntimeError("image_dump failed on %s: exit %d %s" % (path, rc, err))
    return read_ppm(out)


def differences(mine, theirs):
    """The number of our pixels that differ from the peer's frame placed at its offset."""
    w, h, samples = mine
    pw, ph, px, py, psamples = theirs
    if px + pw > w or py + ph > h:
        return pw * ph
    bad = 0
    for y in range(ph):
        a = 3 * ((py + y) * w + px)
        b = 3 * y * pw
        if samples[a:a + 3 * pw] != psamples[b:b + 3 * pw]:
            bad += sum(1 for i in range(pw) if samples[a + 3 * i:a + 3 * i + 3]
                       != psamples[b + 3 * i:b + 3 * i + 3])
    return bad


def report(failures):
    """Prints each failure and their count; the exit code of the test."""
    for f in failures:
        print("WRONG " + f)
    print("%d wrong" % len(failures))
    return 1 if failures else 0
