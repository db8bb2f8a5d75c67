#!/usr/bin/env python3
"""Times imaging_bench against ImageMagick's convert doing the same conversion.

compare.py BENCH-BINARY DATA-DIR [RUNS]
Each format's input is written once from the generated picture by imaging_bench;
then each side decodes that file and encodes the same format again. Prints the best
of RUNS wall times per side and their ratio (below 1: we are faster).
"""
import os
import subprocess
import sys
import time

bench, data = sys.argv[1], sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3

# format, picture it starts from, extension, ImageMagick's options for the same output
FORMATS = [
    ("gif", "gif", "gif", []),
    ("pcx", "gif", "pcx", ["-type", "Palette"]),
    ("tga", "tga", "tga", ["-compress", "None"]),
    ("tga-rle", "tga", "tga", ["-compress", "RLE"]),
    ("tif", "gif", "tif", ["-compress", "None"]),
    ("tif-lzw", "gif", "tif", ["-compress", "LZW"]),
    ("tif-packbits", "gif", "tif", ["-compress", "RLE"]),
    ("tif24", "tga", "tif", ["-compress", "None"]),
    ("bif", "gif", "bif", None),  # ImageMagick has no such format
]


def best(cmd):
    times = []
    for _ in range(runs):
        t = time.perf_counter()
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append(time.perf_counter() - t)
    return min(times)


def main():
    limits = subprocess.run(["convert", "-list", "resource"], capture_output=True, text=True).stdout
    print("ImageMagick limits:", "; ".join(l.strip() for l in limits.splitlines()
                                          if l.strip().startswith(("Memory", "Map", "Area"))))
    print(f"{'format':14}{'ours s':>9}{'convert s':>11}{'ratio':>8}")
    for fmt, start, ext, im_opts in FORMATS:
        src = os.path.join(data, f"in-{fmt}.{ext}")
        if not os.path.exists(src):
            subprocess.run([bench, "convert", fmt, os.path.join(data, "base." + start), src], check=True)
        ours = best([bench, "convert", fmt, src, os.path.join(data, f"ours-{fmt}.{ext}")])
        if im_opts is None:
            print(f"{fmt:14}{ours:9.3f}{'-':>11}")
            continue
        out = os.path.join(data, f"im-{fmt}.{ext}")
        theirs = best(["convert", src, *im_opts, out])
        print(f"{fmt:14}{ours:9.3f}{theirs:11.3f}{ours / theirs:8.2f}")


main()
