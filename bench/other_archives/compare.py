#!/usr/bin/env python3
"""The other archivers against the tools a user would pick instead, whole processes,
interleaved medians; peak memory by GNU time:
- anyarc.exe -o -d of one member of a 7z archive of 10,000 small files against `7z x`;
- anyarc.exe -v of a tar of 100,000 members against `tar -tvf`, peak memory;
- arc.exe and pak.exe creating an archive of 50 files of 1 MiB against `arc a`, peak
  memory (the files of bench/arc_pak).
Usage: compare.py BUILD_DIR [RUNS]"""
import io
import os
import random
import shutil
import subprocess
import sys
import tarfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import cli  # noqa: E402
import data  # noqa: E402
import peak  # noqa: E402
import ptytime  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def small_files(n):
    """n small files (1 to 4096 bytes) in 100 folders."""
    root = os.path.join(data.CACHE, "small%d" % n)
    if not os.path.exists(root + ".done"):
        rnd = random.Random(7)
        for i in range(n):
            d = os.path.join(root, "dir%03d" % (i % 100))
            os.makedirs(d, exist_ok=True)
            with open(os.path.join(d, "file%05d.txt" % i), "w") as f:
                f.write(("word%d " % i) * rnd.randint(1, 600))
        open(root + ".done", "w").close()
    return root


def seven_zip():
    path = os.path.join(data.CACHE, "small10000.7z")
    if not os.path.exists(path):
        src = small_files(10000)
        subprocess.run(["7z", "a", "-bd", "-y", path + ".tmp.7z", "."], cwd=src, check=True,
                       stdout=subprocess.DEVNULL)
        os.replace(path + ".tmp.7z", path)
    return path


def big_tar():
    path = os.path.join(data.CACHE, "many100000.tar")
    if not os.path.exists(path):
        with tarfile.open(path + ".tmp", "w", format=tarfile.GNU_FORMAT) as t:
            for i in range(100000):
                body = b"line %d\n" % i
                info = tarfile.TarInfo("d%03d/f%06d.txt" % (i % 100, i))
                info.size, info.mtime = len(body), 1700000000
                t.addfile(info, io.BytesIO(body))
        os.replace(path + ".tmp", path)
    return path


def main():
    build, runs = cli.build_and_runs(9)
    for tool in ("7z", "tar", "arc"):
        if not shutil.which(tool):
            sys.exit("%s is not installed (scripts/install-deps.sh)" % tool)
    anyarc = os.path.join(build, "bin", "anyarc.exe")
    work = os.path.join(data.CACHE, "other_archives")
    shutil.rmtree(work, ignore_errors=True)
    ours_dir, peer_dir = os.path.join(work, "ours"), os.path.join(work, "peer")
    os.makedirs(ours_dir), os.makedirs(peer_dir)

    archive, member = seven_zip(), "dir050/file05050.txt"
    a, b = ptytime.compare(
        lambda: ptytime.run_plain([anyarc, "-o", "-d", archive, member, ours_dir + "/"]),
        lambda: ptytime.run_plain(["7z", "x", "-y", "-bd", archive, member, "-o" + peer_dir]), runs)
    with open(os.path.join(small_files(10000), member), "rb") as f:
        want = f.read()
    got = os.path.join(ours_dir, member)
    if not os.path.exists(got) or open(got, "rb").read() != want:
        sys.exit("anyarc.exe did not extract %s" % member)
    ptytime.print_row("anyarc 7z extract one of 10,000 (vs 7z x)", a, b)

    tar = big_tar()
    a = peak.median_of(lambda: peak.peak_kb([anyarc, "-v", tar]), 3)
    b = peak.median_of(lambda: peak.peak_kb(["tar", "-tvf", tar]), 3)
    ptytime.print_row("anyarc -v of a 100,000-member tar, peak memory KB (vs tar -tvf)", a, b, unit="")

    files_dir = os.path.join(data.CACHE, "arc_pak")
    if not os.path.isdir(files_dir):
        os.makedirs(files_dir)
        subprocess.run([sys.executable, os.path.join(HERE, "..", "arc_pak", "gen_data.py"), files_dir],
                       check=True, stdout=subprocess.DEVNULL)
    files = sorted(f for f in os.listdir(files_dir) if not f.lower().endswith((".arc", ".pak")))

    def create(argv, out):
        def run():
            if os.path.exists(out):
                os.remove(out)
            return peak.peak_kb(argv + files, cwd=files_dir)
        return run
    peer = peak.median_of(create(["arc", "a", os.path.join(work, "deb.arc")], os.path.join(work, "deb.arc")), 3)
    for prog, argv in (("arc.exe", ["awn"]), ("pak.exe", ["a", "/wa"])):
        out = os.path.join(work, "ours." + prog[:3])
        exe = os.path.join(build, "bin", prog)
        ours = peak.median_of(create([exe] + argv + [out], out), 3)
        ptytime.print_row("%s create, 50 files of 1 MiB, peak memory KB (vs arc a)" % prog, ours, peer, unit="")
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
