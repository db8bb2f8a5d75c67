#!/usr/bin/env python3
"""anyarc.exe a against tar czf and 7z a (medians of interleaved runs, whole processes).
Data: 10,000 small files in 100 folders (text and noise), made once in $TMPDIR.
Usage: compare.py BINDIR [RUNS]"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def make_data(root):
    if os.path.isdir(os.path.join(root, "tree", "d99")):
        return
    rnd = random.Random(30)
    words = [("w%d" % i) for i in range(500)]
    for d in range(100):
        folder = os.path.join(root, "tree", "d%02d" % d)
        os.makedirs(folder, exist_ok=True)
        for f in range(100):
            if f % 5 == 0:
                data = rnd.randbytes(rnd.randint(200, 6000))
            else:
                data = " ".join(rnd.choice(words) for _ in range(rnd.randint(20, 900))).encode()
            with open(os.path.join(folder, "f%03d.txt" % f), "wb") as out:
                out.write(data)


def timed(cmd, cwd, target):
    if os.path.exists(target):
        os.remove(target)
    t = time.perf_counter()
    subprocess.run(cmd, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   stdin=subprocess.DEVNULL, check=True)
    return time.perf_counter() - t


def main():
    bindir = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    anyarc = os.path.join(bindir, "anyarc.exe")
    data = os.path.join(os.environ.get("TMPDIR", "/tmp"), "anyarc-bench-data")
    make_data(data)
    work = tempfile.mkdtemp(prefix="anyarcbench")
    cases = [
        ("tar.gz of 10,000 files (ms)", [anyarc, "a", os.path.join(work, "a.tgz"), "tree"],
         ["tar", "czf", os.path.join(work, "b.tgz"), "tree"], "a.tgz", "b.tgz"),
        ("7z of 10,000 files, level 5 (ms)", [anyarc, "a", "-l5", os.path.join(work, "a.7z"), "tree"],
         ["7z", "a", "-bd", "-mx=5", "-m0=lzma2", os.path.join(work, "b.7z"), "tree"], "a.7z", "b.7z"),
        # ours packs on every core: the same against 7z held to one thread
        ("7z of 10,000 files, level 5, one thread (ms)", [anyarc, "a", "-l5", os.path.join(work, "a.7z"), "tree"],
         ["7z", "a", "-bd", "-mx=5", "-m0=lzma2", "-mmt=1", os.path.join(work, "b.7z"), "tree"], "a.7z", "b.7z"),
    ]
    for name, ours, theirs, a, b in cases:
        if shutil.which(theirs[0]) is None:
            print("%s: %s is not installed" % (name, theirs[0]), file=sys.stderr)
            continue
        to, tt = [], []
        for _ in range(runs):
            to.append(timed(ours, data, os.path.join(work, a)))
            tt.append(timed(theirs, data, os.path.join(work, b)))
        mo, mt = statistics.median(to) * 1000, statistics.median(tt) * 1000
        print("%s\t%.0f\t%.0f\t%.2f" % (name, mo, mt, mo / mt))
        print("%s: sizes ours %d, peer %d bytes" % (name, os.path.getsize(os.path.join(work, a)),
                                                    os.path.getsize(os.path.join(work, b))), file=sys.stderr)
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
