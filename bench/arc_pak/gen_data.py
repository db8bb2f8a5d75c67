#!/usr/bin/env python3
"""50 files of 1 MiB: 25 of text (CR LF lines of words, skewed like prose) and 25 of
random bytes, seeded, into the directory given."""
import os
import random
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
rng = random.Random(1990)
vocab = ["".join(rng.choice("etaoinshrdlucmfwypvbgkqjxz") for _ in range(rng.randint(1, 9)))
         for _ in range(5000)]
cum, t = [], 0.0
for i in range(len(vocab)):
    t += 1.0 / (i + 1)
    cum.append(t)
size = 1 << 20
for i in range(50):
    path = os.path.join(out, "f%02d.%s" % (i, "txt" if i % 2 == 0 else "bin"))
    if i % 2 == 0:
        parts, n = [], 0
        while n < size:
            line = " ".join(rng.choices(vocab, cum_weights=cum, k=rng.randint(3, 14))) + "\r\n"
            parts.append(line)
            n += len(line)
        data = "".join(parts).encode()[:size]
    else:
        data = rng.randbytes(size)
    with open(path, "wb") as f:
        f.write(data)
