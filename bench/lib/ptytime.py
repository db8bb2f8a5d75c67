"""Whole-process timing for the benchmarks: programs run in a pseudo-terminal of
80x25 (as a user meets them) unless a case asks for another size, the two sides
interleaved round by round, medians.

Each bench/<name>/run.sh prints rows "case<TAB>ours<TAB>peer<TAB>ratio" through
print_row(); run-all.sh gathers them."""
import fcntl
import os
import re
import select
import signal
import statistics
import struct
import subprocess
import sys
import termios
import time

ROWS, COLS = 25, 80
_ESCAPES = re.compile(rb"\x1b(\[[0-9;?<>=]*[ -/]*[@-~]|\][^\x07\x1b]*(\x07|\x1b\\)|[()][0-9A-Za-z]|[=>78cM])")


def screen_text(raw):
    """What the bytes put on the screen as plain text (escape sequences dropped)."""
    return _ESCAPES.sub(b"", raw).decode("utf-8", "replace")


class Pty:
    """One program on its own pseudo-terminal."""

    def __init__(self, argv, cwd=None, env=None, rows=ROWS, cols=COLS):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        e = dict(os.environ if env is None else env)
        e.setdefault("TERM", "xterm-256color")
        e["LINES"], e["COLUMNS"] = str(rows), str(cols)
        self.start = time.perf_counter()
        self.proc = subprocess.Popen(
            argv, cwd=cwd, env=e, stdin=slave, stdout=slave, stderr=slave,
            start_new_session=True, close_fds=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.fd = master
        self.raw = bytearray()
        self.eof = False

    def _read(self, timeout):
        r, _, _ = select.select([self.fd], [], [], timeout)
        if not r:
            return False
        try:
            data = os.read(self.fd, 1 << 16)
        except OSError:
            data = b""
        if not data:
            self.eof = True
            return False
        self.raw += data
        return True

    def wait_text(self, text, timeout=60.0):
        """Seconds from the start until `text` is on the screen."""
        want = text.encode()
        end = time.perf_counter() + timeout
        seen = 0
        while True:
            # Escapes may cut a text anywhere: look at the plain text of what came.
            if want in self.raw[seen:] or text in screen_text(bytes(self.raw)):
                return time.perf_counter() - self.start
            seen = max(0, len(self.raw) - len(want))
            left = end - time.perf_counter()
            if left <= 0 or self.eof:
                raise RuntimeError("%r never appeared; the screen had:\n%s"
                                   % (text, screen_text(bytes(self.raw))[-2000:]))
            self._read(min(left, 0.5))

    def mark(self):
        self.raw.clear()
        self.start = time.perf_counter()

    def send(self, data):
        os.write(self.fd, data.encode() if isinstance(data, str) else data)

    def wait_exit(self, timeout=120.0):
        """Seconds from the start until the program has ended, its output all read;
        its exit status must be 0."""
        end = time.perf_counter() + timeout
        while not self.eof and time.perf_counter() < end:
            self._read(0.5)
        rc = self.proc.wait(timeout=max(0.1, end - time.perf_counter()))
        took = time.perf_counter() - self.start
        if rc != 0:
            raise RuntimeError("%s exited with %d:\n%s" % (self.proc.args, rc,
                               screen_text(bytes(self.raw))[-2000:]))
        return took

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.proc.wait()
        os.close(self.fd)


def first_screen(argv, cwd, marker, rows=ROWS, cols=COLS):
    """A timer: seconds from starting the program until `marker` is on its screen."""
    def run():
        with Pty(argv, cwd=cwd, rows=rows, cols=cols) as p:
            return p.wait_text(marker)
    return run


def run_plain(argv, cwd=None, stdout=subprocess.DEVNULL, ok=(0,)):
    """Seconds a program without a screen takes; its exit status must be in ok."""
    t0 = time.perf_counter()
    rc = subprocess.call(argv, cwd=cwd, stdout=stdout, stderr=subprocess.DEVNULL)
    took = time.perf_counter() - t0
    if rc not in ok:
        raise RuntimeError("%s exited with %d" % (argv, rc))
    return took


def compare(ours, peer, runs=11, warmup=1):
    """Runs ours() and peer() in turn (the order swapping each round) and returns the
    medians (ours, peer)."""
    a, b = [], []
    for _ in range(warmup):
        ours()
        peer()
    for i in range(runs):
        if i % 2 == 0:
            a.append(ours())
            b.append(peer())
        else:
            b.append(peer())
            a.append(ours())
    return statistics.median(a), statistics.median(b)


def print_row(case, ours, peer, unit="s"):
    if peer > 0:
        ratio = "%.2f" % (ours / peer)
    else:
        ratio = "-"  # nothing to divide by: the figures say it
    fmt = {"s": "%.4f", "": "%.0f"}.get(unit, "%.2f")
    sys.stdout.write("%s\t%s\t%s\t%s\n" % (case, fmt % ours + unit, fmt % peer + unit, ratio))
    sys.stdout.flush()
