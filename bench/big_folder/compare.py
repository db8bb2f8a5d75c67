#!/usr/bin/env python3
"""Opening one small file whose long name needs an alias, as the user meets it: drover
started on it in an 80x25 pseudo-terminal until its first screen is there, the file in
a folder of 100,000 other entries that all need aliases against the same file in a
folder of its own. Time (interleaved medians) and the peak memory of the program at its
first screen. Usage: compare.py BUILD_DIR [RUNS]"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import cli  # noqa: E402
import data  # noqa: E402
import peak  # noqa: E402
import ptytime  # noqa: E402

NAME = "a-small-file-with-a-long-name.txt"


def folder(entries):
    path = data.folder(entries)
    target = os.path.join(path, NAME)
    if not os.path.exists(target):
        with open(target, "wb") as f:
            f.write(data.small_text())
        # The folder changed just now: it counts as settled once its time lies back.
        time.sleep(0.1)
    return path


def main():
    build, runs = cli.build_and_runs(11)
    drover = os.path.join(build, "bin", "drover")
    big, empty = folder(100000), folder(0)
    a, b = ptytime.compare(ptytime.first_screen([drover, NAME], big, "Menu"),
                           ptytime.first_screen([drover, NAME], empty, "Menu"), runs)
    ptytime.print_row("open 4 KB file with a long name, 100,000-entry folder (vs empty folder)", a, b)

    def memory(cwd):
        def run():
            with ptytime.Pty([drover, NAME], cwd=cwd) as p:
                p.wait_text("Menu")
                return peak.hwm_kb(p.proc.pid)
        return run
    a, b = ptytime.compare(memory(big), memory(empty), 3, 0)
    ptytime.print_row("peak memory, the same (vs empty folder), KB", a, b, unit="")


if __name__ == "__main__":
    main()
