#!/usr/bin/env python3
"""Opening a 100,000-member archive as the user meets it, in an 80x25 pseudo-terminal:
drover started in a folder holding the archive, ENTER on it until its member list is
drawn (and until the progress line shows), against the archive's own lister piped into less until less shows its first
screen (`unzip -v big.zip | less` for the ZIP, `tar -tvzf big.tgz | less` for the
gzipped tar). The ZIP is bench/archive_browse's; the tgz holds the same kind of names.
Usage: compare.py BUILD_DIR [RUNS]"""
import gzip
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import cli  # noqa: E402
import data  # noqa: E402
import ptytime  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
MEMBERS = 100000


def zip_folder():
    folder = os.path.join(data.CACHE, "zip%d" % MEMBERS)
    if not os.path.exists(os.path.join(folder, "big.zip")):
        os.makedirs(folder, exist_ok=True)
        subprocess.run([sys.executable, os.path.join(HERE, "..", "archive_browse", "generate.py"),
                        folder, str(MEMBERS)], check=True, stdout=subprocess.DEVNULL)
    return folder


def tgz_folder():
    folder = os.path.join(data.CACHE, "tgz%d" % MEMBERS)
    big = os.path.join(folder, "big.tgz")
    if not os.path.exists(big):
        os.makedirs(folder, exist_ok=True)
        src = zip_folder()
        tmp = os.path.join(folder, "src")
        shutil.rmtree(tmp, ignore_errors=True)
        os.makedirs(tmp)
        subprocess.run(["unzip", "-qq", os.path.join(src, "big.zip"), "-d", tmp], check=True)
        raw = subprocess.run(["tar", "-cf", "-", "."], cwd=tmp, check=True, stdout=subprocess.PIPE).stdout
        with open(big + ".tmp", "wb") as f:
            f.write(gzip.compress(raw, 6))
        os.replace(big + ".tmp", big)
        shutil.rmtree(tmp)
        time.sleep(0.1)
    return folder


def main():
    build, runs = cli.build_and_runs(7)
    drover = os.path.join(build, "bin", "drover")

    def browse(folder, name, until="Press ENTER To Select File (Or ESC"):
        def run():
            with ptytime.Pty([drover], cwd=folder) as p:
                p.wait_text(" Press ENTER To Select File")
                p.send("\x1b[B")  # DOWN from ".." to the archive
                p.wait_text(name)
                p.mark()
                p.send("\r")
                return p.wait_text(until, timeout=120)
        return run

    def piped(folder, command, marker):
        def run():
            with ptytime.Pty(["sh", "-c", command], cwd=folder) as p:
                return p.wait_text(marker, timeout=120)
        return run

    folder = zip_folder()
    first = subprocess.run(["unzip", "-Z1", os.path.join(folder, "big.zip")], capture_output=True,
                           text=True, check=True).stdout.split("\n", 1)[0]
    a, b = ptytime.compare(browse(folder, "big"), piped(folder, "unzip -v big.zip | less", first), runs)
    ptytime.print_row("open a 100,000-member ZIP until its list shows (vs unzip -v | less)", a, b)
    # The list is sorted, so its first screen needs every member: what the user sees at
    # once is the progress line.
    a, b = ptytime.compare(browse(folder, "big", "Reading Archive Directory"),
                           piped(folder, "unzip -v big.zip | less", first), runs)
    ptytime.print_row("the same until its progress line shows (vs unzip -v | less)", a, b)

    folder = tgz_folder()
    first = subprocess.run(["sh", "-c", "tar -tzf big.tgz | sed -n 2p"], cwd=folder, capture_output=True,
                           text=True, check=True).stdout.strip()
    a, b = ptytime.compare(browse(folder, "big"), piped(folder, "tar -tvzf big.tgz | less", first), runs)
    ptytime.print_row("open a 100,000-member tgz until its list shows (vs tar -tvzf | less)", a, b)


if __name__ == "__main__":
    main()
