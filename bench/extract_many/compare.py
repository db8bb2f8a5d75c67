#!/usr/bin/env python3
"""Extracting every member of archives of many small members, pkunzip.exe -o -d against
unzip -o, each run into an empty folder (made afresh outside the timing), the two
interleaved, medians; peak memory by GNU time. Also the peak memory of listing
100,000 members (pkunzip.exe -v against unzip -v). The archives (names d050/f050050.txt,
deflated) are made once with Python's zipfile. Usage: compare.py BUILD_DIR [RUNS]"""
import os
import shutil
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import cli  # noqa: E402
import data  # noqa: E402
import peak  # noqa: E402
import ptytime  # noqa: E402


def archive(n):
    path = os.path.join(data.CACHE, "many%d.zip" % n)
    if not os.path.exists(path):
        os.makedirs(data.CACHE, exist_ok=True)
        with zipfile.ZipFile(path + ".tmp", "w", zipfile.ZIP_DEFLATED) as z:
            for i in range(n):
                z.writestr("d%03d/f%06d.txt" % (i % 100, i), ("line %d\n" % i) * (i % 50 + 1))
        os.replace(path + ".tmp", path)
    return path


def main():
    build, runs = cli.build_and_runs(9)
    pkunzip = os.path.join(build, "bin", "pkunzip.exe")
    work = os.path.join(data.CACHE, "extract_many")
    ours_dir, peer_dir = os.path.join(work, "ours"), os.path.join(work, "peer")

    def into(folder, argv):
        def run():
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
            return ptytime.run_plain(argv(folder))
        return run
    for n, rounds in ((70000, max(3, runs // 2)), (10000, runs)):
        a = archive(n)
        ours = into(ours_dir, lambda f: [pkunzip, "-o", "-d", a, f + "/"])
        peer = into(peer_dir, lambda f: ["unzip", "-o", "-qq", a, "-d", f])
        t_ours, t_peer = ptytime.compare(ours, peer, rounds)
        if subprocess.run(["diff", "-r", "-q", ours_dir, peer_dir], stdout=subprocess.DEVNULL).returncode:
            sys.exit("pkunzip.exe extracted %s differently from unzip" % a)
        ptytime.print_row("pkunzip -o -d, all of %s members (vs unzip -o)" % format(n, ","), t_ours, t_peer)
        if n == 70000:
            shutil.rmtree(ours_dir), os.makedirs(ours_dir)
            m_ours = peak.peak_kb([pkunzip, "-o", "-d", a, ours_dir + "/"])
            shutil.rmtree(peer_dir), os.makedirs(peer_dir)
            m_peer = peak.peak_kb(["unzip", "-o", "-qq", a, "-d", peer_dir])
            ptytime.print_row("the same, peak memory KB (vs unzip -o)", m_ours, m_peer, unit="")
    shutil.rmtree(work, ignore_errors=True)
    a = archive(100000)
    m_ours = peak.median_of(lambda: peak.peak_kb([pkunzip, "-v", a]), 3)
    m_peer = peak.median_of(lambda: peak.peak_kb(["unzip", "-v", a]), 3)
    ptytime.print_row("pkunzip -v of 100,000 members, peak memory KB (vs unzip -v)", m_ours, m_peer, unit="")


if __name__ == "__main__":
    main()
