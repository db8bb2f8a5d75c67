#!/usr/bin/env python3
"""The text view on a file whose second line is 200 MB long, in an 80x25 pseudo-
terminal with the shipped DROVER.INI, as whole processes:
- CTRL+END until the line's end shows, against the same on a line of 4 KB;
- Find with no match through the line and after it, against `grep -c -F`;
- in word wrap, END then HOME (each a piece of the line wrapped into rows), against
  the same on a line of 4 KB;
- the peak resident memory of a run doing both, against the 4 KB line's."""
import os
import subprocess
import time
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import data  # noqa: E402
import peak  # noqa: E402
import ptytime  # noqa: E402

NO_MATCH = "zqxjv"
CTRL_END = "\x1b[1;5F"
BACKSPACE, END, HOME = "\x7f", "\x1b[F", "\x1b[H"
# The program empties the keyboard buffer each time it starts waiting for a key, so a
# key sent the moment a screen shows may be lost: let it reach its wait first (not timed).
SETTLE = 0.3


def one_line_file(name, length):
    path = os.path.join(data.CACHE, name)
    size = 6 + length + 4 + 7
    if not os.path.exists(path) or os.path.getsize(path) != size:
        os.makedirs(data.CACHE, exist_ok=True)
        with open(path + ".tmp", "wb") as f:
            f.write(b"first\n")
            chunk = b"0123456789" * (1 << 16)
            left = length
            while left > 0:
                f.write(chunk[:left])
                left -= min(left, len(chunk))
            f.write(b"TAIL\nafter\n")
        os.replace(path + ".tmp", path)
    return path


def session(drover, path, find, timed):
    """One run: CTRL+END until TAIL shows, then (find) Find with no match until the
    message shows; the time of the part `timed` names."""
    folder, name = os.path.split(path)
    p = ptytime.Pty([drover, name], cwd=folder)
    try:
        p.wait_text("Menu")
        time.sleep(SETTLE)
        p.mark()
        p.send(CTRL_END)
        took = p.wait_text("TAIL", timeout=600)
        if timed == "end" or not find:
            return took
        p.send("\x06")
        p.wait_text("Find:")
        time.sleep(SETTLE)
        p.send(NO_MATCH)
        p.wait_text(NO_MATCH)
        p.mark()
        p.send("\r")
        return p.wait_text("Match Not Found", timeout=600)
    finally:
        p.close()


def wrap_session(drover, path):
    """Word wrap on (BACKSPACE), then the time of END until TAIL shows and HOME until
    the first line shows again."""
    folder, name = os.path.split(path)
    p = ptytime.Pty([drover, name], cwd=folder)
    try:
        p.wait_text("Menu")
        # A key that comes while the first screen is still busy is dropped: again
        # until the word-wrap mark shows.
        for _ in range(30):
            p.send(BACKSPACE)
            try:
                p.wait_text("WW", timeout=2)
                break
            except RuntimeError:
                pass
        p.mark()
        p.send(END)
        took = p.wait_text("TAIL", timeout=600)
        p.mark()
        p.send(HOME)
        return took + p.wait_text("first", timeout=600)
    finally:
        p.close()


def peak_kb(drover, path):
    """Peak resident memory of a run that goes to the line's end and searches it
    (the high-water mark while it waits on its screen)."""
    folder, name = os.path.split(path)
    p = ptytime.Pty([drover, name], cwd=folder)
    try:
        p.wait_text("Menu")
        time.sleep(SETTLE)
        p.send(CTRL_END)
        p.wait_text("TAIL", timeout=600)
        p.send("\x06")
        p.wait_text("Find:")
        time.sleep(SETTLE)
        p.send(NO_MATCH + "\r")
        p.wait_text("Match Not Found", timeout=600)
        return peak.hwm_kb(p.proc.pid)
    finally:
        p.close()


def grep_timer(path):
    def grep():
        return ptytime.run_plain(["grep", "-c", "-F", NO_MATCH, path], ok=(1,))
    return grep


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    drover = os.path.join(build, "bin", "drover")
    big = one_line_file("line200m.txt", 200 << 20)
    small = one_line_file("line4k.txt", 4096)

    a, b = ptytime.compare(lambda: session(drover, big, False, "end"), lambda: session(drover, small, False, "end"),
                           runs)
    ptytime.print_row("view: CTRL+END on a 200 MB line (vs a 4 KB line)", a, b)
    a, b = ptytime.compare(lambda: session(drover, big, True, "find"), grep_timer(big), runs)
    ptytime.print_row("view: Find, no match, through a 200 MB line (vs grep -c -F)", a, b)
    a, b = ptytime.compare(lambda: wrap_session(drover, big), lambda: wrap_session(drover, small), runs)
    ptytime.print_row("view: word wrap, END then HOME on a 200 MB line (vs a 4 KB line)", a, b)
    ptytime.print_row("view: peak memory in KB, CTRL+END and Find on a 200 MB line (vs a 4 KB line)",
                      peak_kb(drover, big), peak_kb(drover, small), unit="")


if __name__ == "__main__":
    main()
