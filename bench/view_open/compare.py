#!/usr/bin/env python3
"""The first screen of the view where a user waits on the file's size, in an 80x25
pseudo-terminal with the shipped DROVER.INI, as whole processes:
- a 10 GiB text file against a 4 KB one (the line count runs beside the input wait);
- a 1 GiB text compressed with gzip -1, against `zcat f | less -S`;
- 100 MB of text compressed with xz, against `xzcat f | less`.
The data is made once into the benchmark cache (about 12 GiB)."""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import cli  # noqa: E402
import data  # noqa: E402
import ptytime  # noqa: E402

FIRST_LINE = "0000000 alpha"


def big_text(gigabytes):
    """The 1 GiB text file of the benchmarks, `gigabytes` times over."""
    path = os.path.join(data.CACHE, "t%dg.txt" % gigabytes)
    if not os.path.exists(path) or os.path.getsize(path) < gigabytes << 30:
        one = data.text_file(1024)
        with open(path + ".tmp", "wb") as out:
            for _ in range(gigabytes):
                with open(one, "rb") as f:
                    shutil.copyfileobj(f, out, 16 << 20)
        os.replace(path + ".tmp", path)
    return path


def small_file():
    path = os.path.join(data.CACHE, "a4k.txt")
    if not os.path.exists(path):
        os.makedirs(data.CACHE, exist_ok=True)
        with open(path, "wb") as f:
            f.write(data.small_text())
    return path


def packed(source, tool, args, suffix):
    path = source + suffix
    if not os.path.exists(path):
        with open(source, "rb") as f, open(path + ".tmp", "wb") as out:
            subprocess.run([tool] + args, stdin=f, stdout=out, check=True)
        os.replace(path + ".tmp", path)
    return path


def main():
    build, runs = cli.build_and_runs(7)
    drover = os.path.join(build, "bin", "drover")

    big = big_text(10)
    small = small_file()
    a, b = ptytime.compare(ptytime.first_screen([drover, os.path.basename(big)], os.path.dirname(big), "Menu"),
                           ptytime.first_screen([drover, os.path.basename(small)], os.path.dirname(small), "Menu"),
                           runs)
    ptytime.print_row("view: first screen of a 10 GiB file (vs a 4 KB file)", a, b)

    gz = packed(data.text_file(1024), "gzip", ["-1", "-c"], ".gz")
    folder, name = os.path.split(gz)
    a, b = ptytime.compare(ptytime.first_screen([drover, name], folder, FIRST_LINE),
                           ptytime.first_screen(["sh", "-c", 'zcat "$0" | less -S', name], folder, FIRST_LINE),
                           max(3, runs // 2))
    ptytime.print_row("view: first screen of a 1 GiB .gz, gzip -1 (vs zcat | less -S)", a, b)

    xz = packed(data.text_file(100), "xz", ["-T0", "-c"], ".xz")
    folder, name = os.path.split(xz)
    a, b = ptytime.compare(ptytime.first_screen([drover, name], folder, FIRST_LINE),
                           ptytime.first_screen(["sh", "-c", 'xzcat "$0" | less', name], folder, FIRST_LINE),
                           runs)
    ptytime.print_row("view: first screen of a 100 MB .xz (vs xzcat | less)", a, b)


if __name__ == "__main__":
    main()
