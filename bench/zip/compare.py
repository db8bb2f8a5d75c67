#!/usr/bin/env python3
"""ZIP programs against Info-ZIP, side by side in one run (medians of several runs):
creating (pkzip.exe -a -r / zip -q -r), listing (pkunzip.exe -v / unzip -v), extracting
one member (pkunzip.exe -o / unzip -o), deleting one member (pkzip.exe -d / zip -d).
Listing, extracting and deleting work on the same archive made by zip.
Usage: compare.py BINDIR DATADIR [RUNS]   (DATADIR from generate.py)"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

def timed(cmd, cwd, prepare=None):
    if prepare:
        prepare()
    t = time.perf_counter()
    subprocess.run(cmd, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   stdin=subprocess.DEVNULL, check=False)
    return time.perf_counter() - t

def main():
    bindir, data = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    pkzip, pkunzip = os.path.join(bindir, "pkzip.exe"), os.path.join(bindir, "pkunzip.exe")
    work = tempfile.mkdtemp(prefix="zipbench")
    print("%-8s %-10s %10s %10s %7s" % ("data", "operation", "ours ms", "info-zip", "ratio"))
    worst = 0.0
    for name, member in (("small", "small/d050/f05000.txt"), ("large", "large/big25.dat")):
        ref = os.path.join(work, name + "_ref.zip")
        subprocess.run(["zip", "-q", "-r", ref, name], cwd=data, check=True)
        def fresh(path):
            return lambda: (os.path.exists(path) and os.remove(path), shutil.copyfile(ref, path))
        def gone(path):
            return lambda: os.path.exists(path) and os.remove(path)
        out1, out2 = os.path.join(work, "x1"), os.path.join(work, "x2")
        os.makedirs(out1, exist_ok=True)
        os.makedirs(out2, exist_ok=True)
        a, b = os.path.join(work, "a.zip"), os.path.join(work, "b.zip")
        ops = [
            ("create", [pkzip, "-a", "-r", a, name], ["zip", "-q", "-r", b, name], gone(a), gone(b)),
            ("list", [pkunzip, "-v", ref], ["unzip", "-v", ref], None, None),
            ("extract1", [pkunzip, "-o", ref, member, out1 + "/"], ["unzip", "-o", "-q", ref, member, "-d", out2], None, None),
            ("delete1", [pkzip, "-d", a, member], ["zip", "-q", "-d", b, member], fresh(a), fresh(b)),
        ]
        sizes = {}
        for op, ours, theirs, prepOurs, prepTheirs in ops:
            to, tt = [], []
            for _ in range(runs):  # interleaved, so both meet the same machine load
                to.append(timed(ours, data, prepOurs))
                tt.append(timed(theirs, data, prepTheirs))
            mo, mt = statistics.median(to), statistics.median(tt)
            ratio = mo / mt if mt > 0 else float("inf")
            worst = max(worst, ratio)
            print("%-8s %-10s %10.1f %10.1f %7.2f" % (name, op, mo * 1000, mt * 1000, ratio))
            if op == "create":
                sizes = (os.path.getsize(a), os.path.getsize(b))
        print("%-8s created sizes: ours %d, info-zip %d bytes" % (name, sizes[0], sizes[1]))
    shutil.rmtree(work, ignore_errors=True)
    print("worst ratio %.2f (goal: 1.5 or less)" % worst)

if __name__ == "__main__":
    main()
