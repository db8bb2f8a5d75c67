#!/usr/bin/env python3
"""Times image_process_bench against ImageMagick's convert on the same picture.

compare.py BENCH-BINARY DATA-DIR [RUNS]
Both sides read base.tga, run the operation and write a TARGA file. Prints the best
of RUNS wall times per side, our time of the operation alone, the ratio convert / ours
of the whole runs and the ratio convert / our operation (above 1: we are faster), with
ImageMagick's resource limits.
"""
import os
import re
import subprocess
import sys
import time

bench, data = sys.argv[1], sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3

# our operation, ImageMagick's closest options
OPERATIONS = [
    ("copy", []),  # reading and writing the file alone, on both sides
    ("negative", ["-negate"]),
    ("blur", ["-convolve", "1,1,1,1,1,1,1,1,1"]),
    ("rotate", ["-rotate", "90"]),
    ("mirror", ["-flop"]),
    ("grey", ["-colorspace", "Gray"]),
    ("reduce", ["+dither", "-colors", "256"]),
]


def best(cmd):
    times, op = [], None
    for _ in range(runs):
        t = time.perf_counter()
        r = subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        times.append(time.perf_counter() - t)
        m = re.search(r"op ([0-9.]+)", r.stderr)
        if m:
            op = min(op, float(m.group(1))) if op is not None else float(m.group(1))
    return min(times), op


def main():
    limits = subprocess.run(["convert", "-list", "resource"], capture_output=True, text=True).stdout
    print("ImageMagick limits:", "; ".join(l.strip() for l in limits.splitlines()
                                          if l.strip().startswith(("Memory", "Map", "Area", "Disk", "Thread"))))
    src = os.path.join(data, "base.tga")
    print(f"{'operation':10}{'ours s':>9}{'(op s)':>9}{'convert s':>11}{'ratio':>8}{'op ratio':>10}")
    for op, im_opts in OPERATIONS:
        ours, alone = best([bench, op, src, os.path.join(data, f"ours-{op}.tga")])
        theirs, _ = best(["convert", src, *im_opts, os.path.join(data, f"im-{op}.tga")])
        op_ratio = f"{theirs / alone:10.1f}" if alone and op != "copy" else f"{'-':>10}"
        print(f"{op:10}{ours:9.3f}{alone:9.3f}{theirs:11.3f}{theirs / ours:8.1f}{op_ratio}")


main()
