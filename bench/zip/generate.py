#!/usr/bin/env python3
"""Benchmark data for the ZIP programs (seeded, so every run makes the same files):
  small/  10,000 files of 1 to 4096 bytes in 100 folders (text and binary mixed)
  large/  50 files of 1 MiB, half text and half random bytes
Usage: generate.py OUTDIR"""
import os
import random
import sys

def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "zipbench-data"
    rnd = random.Random(20261221)
    words = [("".join(rnd.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rnd.randint(2, 9))))
             for _ in range(2000)]
    def text(n):
        parts, size = [], 0
        while size < n:
            w = rnd.choice(words) + (" " if rnd.random() < 0.9 else "\r\n")
            parts.append(w)
            size += len(w)
        return "".join(parts)[:n].encode()
    small = os.path.join(out, "small")
    for d in range(100):
        folder = os.path.join(small, "d%03d" % d)
        os.makedirs(folder, exist_ok=True)
        for f in range(100):
            n = rnd.randint(1, 4096)
            data = text(n) if (d * 100 + f) % 3 else rnd.randbytes(n)
            with open(os.path.join(folder, "f%05d.txt" % (d * 100 + f)), "wb") as fh:
                fh.write(data)
    large = os.path.join(out, "large")
    os.makedirs(large, exist_ok=True)
    for i in range(50):
        data = text(1 << 20) if i % 2 == 0 else rnd.randbytes(1 << 20)
        with open(os.path.join(large, "big%02d.dat" % i), "wb") as fh:
            fh.write(data)

if __name__ == "__main__":
    main()
