#!/usr/bin/env python3
"""Writes 50 files of 1 MB each, a mix of text and binary, into the given directory.

The text is sentences over a fixed vocabulary; the binary parts are records of small
integers with noise, the kind of data that archives of the era held (programs,
databases, documents). Deterministic: the same bytes on every run."""
import random
import struct
import sys
from pathlib import Path

WORDS = ("the of and to in is that for it as was with be by on not he this are or "
         "his from at which but have an they you were her she there been one all "
         "archive directory member compression record invoice customer balance total "
         "printer configuration memory program version release 1993 1994 DOS file "
         "report quarter sales north south east west January February March").split()


def text_block(rng, size):
    out = []
    n = 0
    while n < size:
        words = [rng.choice(WORDS) for _ in range(rng.randint(5, 18))]
        line = " ".join(words).capitalize() + ".\r\n"
        out.append(line)
        n += len(line)
    return "".join(out).encode("ascii")[:size]


def binary_block(rng, size):
    out = bytearray()
    base = rng.randint(0, 1 << 20)
    while len(out) < size:
        kind = rng.random()
        if kind < 0.5:  # records: id, small counts, a price
            base += rng.randint(1, 5)
            out += struct.pack("<IHHf", base, rng.randint(0, 50), rng.randint(0, 3),
                               round(rng.uniform(0, 100), 2))
        elif kind < 0.8:  # code-like: a few opcodes with random operands
            out += bytes([rng.choice((0x8B, 0x89, 0xE8, 0x50, 0x58, 0xC3, 0x74, 0xEB)),
                          rng.randint(0, 255)])
        else:  # noise
            out += bytes(rng.getrandbits(8) for _ in range(rng.randint(4, 32)))
    return bytes(out[:size])


def main():
    target = Path(sys.argv[1] if len(sys.argv) > 1 else "bench-data")
    target.mkdir(parents=True, exist_ok=True)
    for i in range(50):
        rng = random.Random(1000 + i)
        data = bytearray()
        while len(data) < 1 << 20:
            size = rng.randint(16 << 10, 64 << 10)
            block = text_block(rng, size) if rng.random() < 0.6 else binary_block(rng, size)
            data += block
        (target / f"file{i:02d}.dat").write_bytes(bytes(data[: 1 << 20]))


if __name__ == "__main__":
    main()
