#!/usr/bin/env python3
"""The copy behind F8 (the DOS layer's tree copy, run by bench_file_copy) against
`cp -a` on the same data, each into a fresh target folder on the same file system:
one file of 1 GiB, and a tree of 10,000 small files. The page cache holds the source
for both; each run's target is removed before the next."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import cli  # noqa: E402
import ptytime  # noqa: E402


def make_data(root):
    big = os.path.join(root, "big.bin")
    if not os.path.exists(big):
        block = os.urandom(1 << 20)
        with open(big, "wb") as f:
            for _ in range(1024):
                f.write(block)
    small = os.path.join(root, "small")
    if not os.path.isdir(small):
        for i in range(10000):
            d = os.path.join(small, "d%02d" % (i % 100))
            os.makedirs(d, exist_ok=True)
            with open(os.path.join(d, "f%05d.txt" % i), "wb") as f:
                f.write(b"%05d " % i * 200)
    return big, small


def timed(argv, target):
    def run():
        if os.path.exists(target):
            shutil.rmtree(target)
        os.mkdir(target)
        start = time.perf_counter()
        subprocess.run(argv, check=True)
        return time.perf_counter() - start
    return run


def main():
    build, runs = cli.build_and_runs(7)
    prog = os.path.join(build, "bench", "bench_file_copy")
    root = os.environ.get("DROVER_BENCH_COPY_DIR") or os.path.join(tempfile.gettempdir(), "drover-bench-copy")
    os.makedirs(root, exist_ok=True)
    big, small = make_data(root)
    target = os.path.join(root, "target")
    try:
        for case, source in (("copy of one 1 GiB file (vs cp -a)", big),
                             ("copy of 10,000 small files in 100 folders (vs cp -a)", small)):
            a, b = ptytime.compare(timed([prog, source, target], target),
                                   timed(["cp", "-a", source, target], target), runs)
            ptytime.print_row(case, a, b)
    finally:
        shutil.rmtree(target, True)


if __name__ == "__main__":
    main()
