#!/usr/bin/env python3
"""Times the viewer's 256-colour reduction against ImageMagick's +dither -colors 256.

compare.py BENCH-BINARY DATA-DIR [RUNS]
Both sides read DATA-DIR/base.tga and write a 256-colour GIF. Prints the best of RUNS
wall times per side and their ratio (below 1: we are faster).
"""
import os
import subprocess
import sys
import time

bench, data = sys.argv[1], sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3


def best(cmd):
    times = []
    for _ in range(runs):
        t = time.perf_counter()
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append(time.perf_counter() - t)
    return min(times)


base = os.path.join(data, "base.tga")
ours = best([bench, "reduce", base, os.path.join(data, "ours.gif")])
theirs = best(["convert", base, "+dither", "-colors", "256", os.path.join(data, "magick.gif")])
print("reduce to 256 colours: ours %.2fs, ImageMagick %.2fs, ratio %.2f" % (ours, theirs, ours / theirs))
