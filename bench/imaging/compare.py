#!/usr/bin/env python3
"""Times imaging_bench against ImageMagick's convert doing the same conversion.

compare.py BENCH-BINARY DATA-DIR [RUNS]
Each format's input is written once from the generated picture by imaging_bench;
then each side decodes that file and encodes the same format again, whole processes
interleaved; prints rows "case<TAB>ours<TAB>convert<TAB>ratio" of the medians of RUNS
(below 1: we are faster).
"""
import os
import subprocess
import sys
import time

bench, data = sys.argv[1], sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 9
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import ptytime  # noqa: E402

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


def timed(cmd):
    return lambda: ptytime.run_plain(cmd)


def main():
    limits = subprocess.run(["convert", "-list", "resource"], capture_output=True, text=True).stdout
    sys.stderr.write("ImageMagick limits: %s\n" % "; ".join(
        l.strip() for l in limits.splitlines() if l.strip().startswith(("Memory", "Map", "Area"))))
    for fmt, start, ext, im_opts in FORMATS:
        src = os.path.join(data, f"in-{fmt}.{ext}")
        if not os.path.exists(src):
            subprocess.run([bench, "convert", fmt, os.path.join(data, "base." + start), src], check=True)
        ours = [bench, "convert", fmt, src, os.path.join(data, f"ours-{fmt}.{ext}")]
        if im_opts is None:  # ImageMagick has no such format: a note, no row
            a, _ = ptytime.compare(timed(ours), lambda: 1.0, runs)
            sys.stderr.write(f"{fmt}: ours {a:.3f}s, no peer\n")
            continue
        theirs = ["convert", src, *im_opts, os.path.join(data, f"im-{fmt}.{ext}")]
        a, b = ptytime.compare(timed(ours), timed(theirs), runs)
        ptytime.print_row(f"{fmt} decode and encode (vs convert)", a, b)
    # Today's formats: a 24-megapixel JPEG opened (decoded into the planes), against
    # ImageMagick decoding it to a PPM.
    photo = os.path.join(data, "photo.jpg")
    if not os.path.exists(photo):
        subprocess.run([bench, "photo", data], check=True)
    devnull = os.path.join(data, "photo.ppm")
    a, b = ptytime.compare(timed([bench, "open", photo]),
                           timed(["sh", "-c", 'convert "$0" ppm:- > "$1"', photo, devnull]), runs)
    ptytime.print_row("24-megapixel JPEG open (vs convert FILE ppm:-)", a, b)
    # The same picture opened by the viewer itself, shown (headless) and left with ESC.
    viewer = os.path.join(os.path.dirname(bench), "..", "bin", "droveri.exe")
    if os.path.exists(viewer):
        lines = ["7", "photo.jpg", "C:\\photo"] + ["0", "0", "10", "0", "300", "100", "0", "0", "0", "0", "7", "1",
                 "0", "7", "112", "79", "1", "7", "7", "1", "7", "7", "15", "-2", "8", "50"] + \
                [str(os.path.getsize(photo)), "", "0", "3", "0"]
        request = b"".join(l.encode() + b"\r\n" for l in lines) + b"\xff\r\n"
        transfer = os.path.join(data, "droveri.ini")

        def open_in_viewer():
            with open(transfer, "wb") as f:  # the reply replaces the request every run
                f.write(request)
            env = dict(os.environ, DROVER_DRIVES="C=" + data, DROVER_DISPLAY="headless", DROVER_KEYS="esc")
            t0 = time.perf_counter()
            subprocess.run([viewer, "C:\\droveri.ini"], cwd=data, env=env, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            return time.perf_counter() - t0
        a, b = ptytime.compare(open_in_viewer, timed(["sh", "-c", 'convert "$0" ppm:- > "$1"', photo, devnull]), runs)
        ptytime.print_row("24-megapixel JPEG shown by droveri.exe (vs convert FILE ppm:-)", a, b)

main()
