#!/usr/bin/env python3
"""Times the viewer's 256-colour reduction against ImageMagick's +dither -colors 256.

compare.py BENCH-BINARY DATA-DIR [RUNS]
Both sides read DATA-DIR/base.tga and write a 256-colour GIF, whole processes
interleaved; prints the row "case<TAB>ours<TAB>convert<TAB>ratio" of the medians of
RUNS (below 1: we are faster).
"""
import os
import subprocess
import sys

bench, data = sys.argv[1], sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 9
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import ptytime  # noqa: E402


def timed(cmd):
    return lambda: ptytime.run_plain(cmd)


base = os.path.join(data, "base.tga")
a, b = ptytime.compare(timed([bench, "reduce", base, os.path.join(data, "ours.gif")]),
                       timed(["convert", base, "+dither", "-colors", "256",
                              os.path.join(data, "magick.gif")]), runs)
ptytime.print_row("reduce to 256 colours (vs convert)", a, b)
