#!/usr/bin/env python3
"""Start-up and opening a file, as the user meets them: from starting the program in
an 80x25 pseudo-terminal until its first screen is there.
- a 4 KB text file: drover against less;
- the programs the archive browser starts for every member: command.com running one
  command against sh, pkunzip.exe listing a one-member ZIP against unzip;
- the same file in a folder of 100,000 entries that all need aliases, against the
  same file in a folder of its own;
- wake-ups per second of the idle view and the idle directory list, against less
  waiting on its first screen."""
import fcntl
import os
import sys
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import cli  # noqa: E402
import data  # noqa: E402
import ptytime  # noqa: E402


def wakeups(argv, cwd, marker, seconds=2.0):
    """Context switches per second of the program waiting on its screen."""
    def switches(pid):
        with open("/proc/%d/status" % pid) as f:
            return sum(int(l.split()[1]) for l in f
                       if l.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")))

    def run():
        with ptytime.Pty(argv, cwd=cwd) as p:
            p.wait_text(marker)
            time.sleep(0.3)  # the first screen settled
            before = switches(p.proc.pid)
            time.sleep(seconds)
            return (switches(p.proc.pid) - before) / seconds
    return run


def work_dir_held():
    """Whether another copy of drover holds the shared first work directory in /tmp (the
    shipped TempDir): each start then makes a private set of three directories, a
    cost that shows in these figures."""
    path = "/tmp/)$("
    try:
        fd = os.open(path, os.O_RDONLY | os.O_DIRECTORY)
    except OSError:
        return False
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        fcntl.flock(fd, fcntl.LOCK_UN)
        return False
    except OSError:
        return True
    finally:
        os.close(fd)


def main():
    build, runs = cli.build_and_runs(11)
    drover = os.path.join(build, "bin", "drover")
    empty = data.folder(0)
    big = data.folder(100000)
    # The status line's size: written after the rest of the first screen, and plain in
    # the byte stream ("Menu" is not: its hot key has a colour of its own, so finding it
    # meant stripping the escapes of all the output after every read, a cost of the
    # measuring side that less, whose marker is plain, did not pay).
    done = "4096 Bytes"
    ours = ptytime.first_screen([drover, "a4k.txt"], empty, done)
    peer = ptytime.first_screen(["less", "a4k.txt"], empty, "a4k.txt")
    if work_dir_held():
        sys.stderr.write("note: another drover holds /tmp/)$(: each start makes its own work directories\n")
    a, b = ptytime.compare(ours, peer, runs)
    ptytime.print_row("start-up to first screen, 4 KB file (vs less)", a, b)
    # The goal is a difference: this row's ratio is the excess over 2 ms (1 or less: met).
    sys.stdout.write("start-up, time above less (goal: 2 ms)\t%.2fms\t2.00ms\t%.2f\n"
                     % ((a - b) * 1000, (a - b) * 1000 / 2))
    bindir = os.path.join(build, "bin")
    a, b = ptytime.compare(lambda: ptytime.run_plain([os.path.join(bindir, "command.com"), "/c", "rem"], empty),
                           lambda: ptytime.run_plain(["sh", "-c", ":"], empty), runs)
    ptytime.print_row("command.com /c rem (vs sh -c :)", a, b)
    tiny = os.path.join(data.CACHE, "one.zip")
    if not os.path.exists(tiny):
        with zipfile.ZipFile(tiny + ".part", "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr("a4k.txt", data.small_text())
        os.replace(tiny + ".part", tiny)
    a, b = ptytime.compare(lambda: ptytime.run_plain([os.path.join(bindir, "pkunzip.exe"), "-v", tiny], empty),
                           lambda: ptytime.run_plain(["unzip", "-v", tiny], empty), runs)
    ptytime.print_row("pkunzip.exe -v of a one-member ZIP (vs unzip -v)", a, b)
    a, b = ptytime.compare(ptytime.first_screen([drover, "a4k.txt"], big, done), ours, runs)
    ptytime.print_row("open 4 KB file, 100,000-entry folder (vs empty folder)", a, b)
    a, b = ptytime.compare(wakeups([drover, "a4k.txt"], empty, "Menu"),
                           wakeups(["less", "a4k.txt"], empty, "a4k.txt"), 3, 0)
    ptytime.print_row("idle wake-ups per second, view (vs less)", a, b, unit="/s")
    a, b = ptytime.compare(wakeups([drover], empty, " Press ENTER To Select File"),
                           wakeups(["less", "a4k.txt"], empty, "a4k.txt"), 3, 0)
    ptytime.print_row("idle wake-ups per second, directory list (vs less)", a, b, unit="/s")


if __name__ == "__main__":
    main()
