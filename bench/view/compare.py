#!/usr/bin/env python3
"""The text view as the user meets it, in an 80x25 pseudo-terminal with the shipped
DROVER.INI:
- opening a 10 MB text file until its first screen is there, against less, and the
  same in a 200x60 terminal (the screen laid out for the whole window);
- Find with no match in it: from ENTER at the prompt until "Match Not Found" is on
  the screen, against `grep -c -i -F` over the same file as a whole process (and
  backward from the end, ALT+V);
- a regular expression with no match (ALT+R) in 1 GiB, against `grep -E -c -i`;
- the hex view's first screen and END in a sparse 10 GiB file, against a 4 KB one
  (the goal is a difference of at most 5 ms);
- the same in a 10 MB UTF-8 file of accented and CJK words (an accented term), against
  `grep -c -i` in the C.UTF-8 locale, and in 1 GiB of CR LF text."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import cli  # noqa: E402
import data  # noqa: E402
import ptytime  # noqa: E402

NO_MATCH = "qzxjq"
NO_MATCH_UTF8 = "zqé"
# A pattern with a literal part and one without.
PATTERNS = ["qzx[a-z]+j", "[qz][0-9]{3}x"]


def main():
    build, runs = cli.build_and_runs(11)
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

    # Backward from the end, as fast as forward: the same peer.
    a, b = ptytime.compare(find_timer(drover, bname, bfolder, NO_MATCH, "\x1bv", "Find Backward:", True),
                           grep_timer(["-c", "-i", "-F", NO_MATCH, bname], bfolder), max(3, runs // 2))
    ptytime.print_row("view: Find backward from the end, no match, 1 GiB (vs grep -c -i -F)", a, b)

    small = os.path.join(data.CACHE, "a4k.bin")
    with open(small, "wb") as f:
        f.write(data.small_text())
    huge = sparse_file(10)
    for end, what in ((False, "first screen"), (True, "END")):
        a, b = ptytime.compare(hex_timer(drover, huge, end), hex_timer(drover, small, end), runs)
        ptytime.print_row("view: hex view %s, 10 GiB (vs the same of 4 KB)" % what, a, b)

    for pat in PATTERNS:
        a, b = ptytime.compare(find_timer(drover, bname, bfolder, pat, "\x1br", "Find Pattern:"),
                               grep_timer(["-E", "-c", "-i", pat, bname], bfolder), max(3, runs // 2))
        ptytime.print_row("view: pattern %s, no match, 1 GiB (vs grep -E -c -i)" % pat, a, b)


def sparse_file(gib):
    """A sparse file of `gib` GiB ending with "TAIL!" (no disk taken)."""
    path = os.path.join(data.CACHE, "sparse%dg.bin" % gib)
    size = (gib << 30) + 5
    if not os.path.exists(path) or os.path.getsize(path) != size:
        os.makedirs(data.CACHE, exist_ok=True)
        with open(path, "wb") as f:
            f.truncate(size)
            f.seek(size - 5)
            f.write(b"TAIL!")
    return path


def hex_timer(drover, path, end):
    """drover --hex: until the first screen shows (end: from END until the last row
    shows)."""
    folder, name = os.path.split(path)
    last = "%X" % ((os.path.getsize(path) - 1) // 16 * 16)

    def run():
        with ptytime.Pty([drover, "--hex", name], cwd=folder) as p:
            took = p.wait_text("00000000  ")
            if not end:
                return took
            p.mark()
            p.send("\x1b[F")  # END
            return p.wait_text(last + "  ")
    return run


def find_timer(drover, name, folder, term, key="\x06", prompt="Find:", at_end=False):
    """From ENTER at the Find prompt (or the one `key` opens) until "Match Not Found"
    is on the screen; `at_end`: from the file's end (END first)."""
    def find():
        with ptytime.Pty([drover, name], cwd=folder) as p:
            p.wait_text("Menu")
            if at_end:
                p.send("\x1b[F")  # END
                p.wait_text("100%")
            p.send(key)
            p.wait_text(prompt)
            p.send(term)
            p.wait_text(term)
            p.mark()
            p.send("\r")
            return p.wait_text("Match Not Found", timeout=600)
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
