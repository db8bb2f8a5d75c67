#!/usr/bin/env python3
"""The text view as the user meets it, in an 80x25 pseudo-terminal with the shipped
DROVER.INI:
- opening a 10 MB text file until its first screen is there, against less, and the
  same in a 200x60 terminal (the screen laid out for the whole window);
- Find with no match in it: from ENTER at the prompt until "Match Not Found" is on
  the screen, against `grep -c -i -F` over the same file as a whole process;
- the same in a 10 MB UTF-8 file of accented and CJK words (an accented term), against
  `grep -c -i` in the C.UTF-8 locale, and in 1 GiB of CR LF text."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import data  # noqa: E402
import ptytime  # noqa: E402

NO_MATCH = "qzxjq"
NO_MATCH_UTF8 = "zqé"


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 11
    drover = os.path.join(build, "bin", "drover")
    path = data.text_file(10)
    folder, name = os.path.split(path)

    a, b = ptytime.compare(ptytime.first_screen([drover, name], folder, "Menu"),
                           ptytime.first_screen(["less", name], folder, name), runs)
    ptytime.print_row("view: open 10 MB file to first screen (vs less)", a, b)
    a, b = ptytime.compare(ptytime.first_screen([drover, name], folder, "Menu", rows=60, cols=200),
                           ptytime.first_screen(["less", name], folder, name, rows=60, cols=200), runs)
    ptytime.print_row("view: open 10 MB file to first screen at 200x60 (vs less)", a, b)

    a, b = ptytime.compare(find_timer(drover, name, folder, NO_MATCH),
                           grep_timer(["-c", "-i", "-F", NO_MATCH, name], folder), runs)
    ptytime.print_row("view: Find, no match, 10 MB (vs grep -c -i -F)", a, b)

    upath = data.utf8_text_file(10)
    ufolder, uname = os.path.split(upath)
    a, b = ptytime.compare(find_timer(drover, uname, ufolder, NO_MATCH_UTF8),
                           grep_timer(["-c", "-i", NO_MATCH_UTF8, uname], ufolder), runs)
    ptytime.print_row("view: Find, no match, 10 MB UTF-8 (vs grep -c -i, C.UTF-8)", a, b)

    big = data.text_file(1024)
    bfolder, bname = os.path.split(big)
    a, b = ptytime.compare(find_timer(drover, bname, bfolder, NO_MATCH),
                           grep_timer(["-c", "-i", "-F", NO_MATCH, bname], bfolder), max(3, runs // 2))
    ptytime.print_row("view: Find, no match, 1 GiB (vs grep -c -i -F)", a, b)


def find_timer(drover, name, folder, term):
    """From ENTER at the Find prompt until "Match Not Found" is on the screen."""
    def find():
        p = ptytime.Pty([drover, name], cwd=folder)
        try:
            p.wait_text("Menu")
            p.send("\x06")  # CTRL+F
            p.wait_text("Find:")
            p.send(term)
            p.wait_text(term)
            p.mark()
            p.send("\r")
            return p.wait_text("Match Not Found", timeout=600)
        finally:
            p.close()
    return find


def grep_timer(args, folder):
    """grep as a whole process in the C.UTF-8 locale, its count written to a file (on
    /dev/null GNU grep stops at the first match)."""
    env = dict(os.environ, LC_ALL="C.UTF-8")
    out = os.path.join(data.CACHE, "grep.out")

    def grep():
        with open(out, "wb") as f:
            t0 = time.perf_counter()
            rc = subprocess.call(["grep"] + args, cwd=folder, env=env, stdout=f, stderr=subprocess.DEVNULL)
            took = time.perf_counter() - t0
        if rc not in (0, 1):
            raise RuntimeError("grep exited with %d" % rc)
        return took
    return grep


if __name__ == "__main__":
    main()
