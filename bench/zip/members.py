#!/usr/bin/env python3
"""Many-member archives: extracting one member (by the listing name, as the main program
asks) and listing, pkunzip.exe against unzip, whole processes run in turn (ours, peer,
ours, ...), medians of RUNS runs; peak memory from the kernel's accounting of each run.
Archives of 10, 10,000 and 100,000 members (names d050/f050050.txt, deflated) are made
with Python's zipfile in a temporary folder (by a child process, so that this one stays
small to start the others). Peak memory needs GNU time (/usr/bin/time).
Usage: members.py BINDIR [RUNS]    prints: case ours peer ratio (ms, then KB)"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


MAKE = """
import sys, zipfile
n = int(sys.argv[2])
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for i in range(n):
        z.writestr("d%03d/f%06d.txt" % (i % 100, i), ("line %d\\n" % i) * 20)
"""


def run(cmd, cwd):
    """Wall milliseconds of one whole process."""
    t = time.perf_counter()
    subprocess.run(cmd, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    return (time.perf_counter() - t) * 1000


def peak_kb(cmd, cwd):
    """Peak resident kilobytes by GNU time, or None without it."""
    if not os.path.exists("/usr/bin/time"):
        return None
    out = os.path.join(cwd, "peak")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out] + cmd, cwd=cwd, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    with open(out) as f:
        return int(f.read().split()[-1])


def listing_name(pkunzip, archive, member):
    out = subprocess.run([pkunzip, "-v", archive], capture_output=True, check=True).stdout.decode("latin-1")
    for line in out.split("\r\n"):
        if line.endswith(" " + member):
            return line[61:73].rstrip()
    raise RuntimeError("no listing line for " + member)


def main():
    bindir = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    pkunzip = os.path.join(bindir, "pkunzip.exe")
    work = tempfile.mkdtemp(prefix="zipmembers")
    print("%-16s %10s %10s %7s" % ("case", "ours", "peer", "ratio"))
    for n in (10, 10000, 100000):
        archive = os.path.join(work, "m%d.zip" % n)
        subprocess.run([sys.executable, "-c", MAKE, archive, str(n)], check=True)
        member = "d%03d/f%06d.txt" % ((n // 2) % 100, n // 2)
        alias = listing_name(pkunzip, archive, member)
        o1, o2 = os.path.join(work, "o1"), os.path.join(work, "o2")
        os.makedirs(o1, exist_ok=True)
        os.makedirs(o2, exist_ok=True)
        cases = [
            ("extract1-%d" % n, [pkunzip, "-o", archive, alias, o1 + "/"],
             ["unzip", "-o", "-qq", archive, member, "-d", o2]),
            ("list-%d" % n, [pkunzip, "-v", archive], ["unzip", "-v", archive]),
        ]
        for name, ours, peer in cases:
            a, b = [], []
            for _ in range(runs):
                a.append(run(ours, work))
                b.append(run(peer, work))
            ta, tb = statistics.median(a), statistics.median(b)
            print("%-16s %10.1f %10.1f %7.2f" % (name + " ms", ta, tb, ta / tb))
            ma, mb = peak_kb(ours, work), peak_kb(peer, work)
            if ma and mb:
                print("%-16s %10d %10d %7.2f" % (name + " KB", ma, mb, ma / mb))


if __name__ == "__main__":
    main()
