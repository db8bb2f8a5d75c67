#!/usr/bin/env python3
"""Times image_process_bench against ImageMagick's convert on the same picture.

compare.py BENCH-BINARY DATA-DIR [RUNS]
Both sides read base.tga, run the operation and write a TARGA file, whole processes
interleaved; prints rows "case<TAB>ours<TAB>convert<TAB>ratio" of the medians of RUNS
(below 1: we are faster), and ImageMagick's resource limits as a note.
"""
import os
import subprocess
import sys

bench, data = sys.argv[1], sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 9
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import ptytime  # noqa: E402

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


def timed(cmd):
    return lambda: ptytime.run_plain(cmd)


def main():
    limits = subprocess.run(["convert", "-list", "resource"], capture_output=True, text=True).stdout
    sys.stderr.write("ImageMagick limits: %s\n" % "; ".join(
        l.strip() for l in limits.splitlines()
        if l.strip().startswith(("Memory", "Map", "Area", "Disk", "Thread"))))
    src = os.path.join(data, "base.tga")
    for op, im_opts in OPERATIONS:
        a, b = ptytime.compare(timed([bench, op, src, os.path.join(data, f"ours-{op}.tga")]),
                               timed(["convert", src, *im_opts, os.path.join(data, f"im-{op}.tga")]),
                               runs)
        ptytime.print_row(f"{op} (vs convert)", a, b)

main()
