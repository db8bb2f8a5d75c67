#!/usr/bin/env python3
"""COUNT small files (1 to 4096 bytes; default 10,000) in 100 folders, zipped with
Info-ZIP into FOLDER/big.zip. Usage: generate.py FOLDER [COUNT]"""
import os
import random
import shutil
import subprocess
import sys

folder = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
random.seed(12)
src = os.path.join(folder, "src")
shutil.rmtree(src, ignore_errors=True)
for d in range(100):
    sub = os.path.join(src, "dir%03d" % d)
    os.makedirs(sub)
    for f in range(count // 100):
        n = random.randint(1, 4096)
        words = [random.choice(("alpha", "beta", "gamma", "delta", "omega")) for _ in range(n // 6 + 1)]
        with open(os.path.join(sub, "file%03d.txt" % f), "w") as out:
            out.write(" ".join(words)[:n])
big = os.path.join(folder, "big.zip")
if os.path.exists(big):
    os.remove(big)
subprocess.run(["zip", "-q", "-r", big, "."], cwd=src, check=True)
shutil.rmtree(src)
print(big)
