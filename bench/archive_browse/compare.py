#!/usr/bin/env python3
"""The archive browser as the user meets it, in an 80x25 pseudo-terminal: drover
started in a folder holding big.zip (generate.py: 10,000 and 100,000 small members);
ENTER on it until the member list is drawn, against `unzip -v big.zip`; ENTER on the
first member until it shows in the view, against `unzip -p big.zip MEMBER | less`
until less shows it.  Usage: compare.py BUILD_DIR [RUNS]"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import cli  # noqa: E402
import data  # noqa: E402
import ptytime  # noqa: E402


def archive(members):
    folder = os.path.join(data.CACHE, "zip%d" % members)
    big = os.path.join(folder, "big.zip")
    if not os.path.exists(big):
        os.makedirs(folder, exist_ok=True)
        subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__), "generate.py"),
                        folder, str(members)], check=True, stdout=subprocess.DEVNULL)
    return folder, big


def main():
    build, runs = cli.build_and_runs(9)
    drover = os.path.join(build, "bin", "drover")
    for members in (10000, 100000):
        folder, big = archive(members)
        names = subprocess.run(["unzip", "-Z1", big], capture_output=True, text=True,
                               check=True).stdout.split()
        # the first member in the list's order (FileSort 2: by extension, then name)
        member = sorted(n for n in names if not n.endswith("/"))[0]
        text = subprocess.run(["unzip", "-p", big, member], capture_output=True,
                              check=True).stdout[:20].decode()
        times = {"open": [], "retrieve": []}

        def browse(part):
            def run():
                with ptytime.Pty([drover], cwd=folder) as p:
                    p.wait_text(" Press ENTER To Select File")
                    p.send("\x1b[B")  # DOWN from ".." to big.zip
                    p.wait_text("big")
                    p.mark()
                    p.send("\r")
                    opened = p.wait_text("Press ENTER To Select File (Or ESC")
                    if part == "open":
                        return opened
                    p.send("\x1b[B")  # past the archive's own listing to the first member
                    time.sleep(0.3)  # keys typed ahead are dropped: let DOWN be taken
                    p.mark()
                    p.send("\r")
                    shown = p.wait_text("Menu")  # the view's status line
                    if "Retriev" not in ptytime.screen_text(bytes(p.raw)):
                        raise RuntimeError("the listing, not a member, was shown")
                    return shown
            return run

        def unzip_v():
            return ptytime.run_plain(["unzip", "-v", big])

        def unzip_less():
            with ptytime.Pty(["sh", "-c", 'unzip -p big.zip "$0" | less', member], cwd=folder) as p:
                return p.wait_text(text)
        n = format(members, ",")
        a, b = ptytime.compare(browse("open"), unzip_v, runs)
        ptytime.print_row("browse %s-member ZIP until listed (vs unzip -v)" % n, a, b)
        a, b = ptytime.compare(browse("retrieve"), unzip_less, runs)
        ptytime.print_row("retrieve a member of %s into the view (vs unzip -p | less)" % n, a, b)


if __name__ == "__main__":
    main()
