"""Runs a built program in a real terminal (tmux, 80x25, TERM=xterm-256color) for
end-to-end tests: send keys and raw bytes, read the screen back, wait for text.

    from harness import Terminal, program
    with Terminal([program("drover")]) as t:
        t.wait_for("Menu")
        t.send_keys("C-q")

Every wait has a timeout; a failing wait raises AssertionError with the screen.
"""
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import uuid

# Exit status that CTest reports as a skipped test.
SKIP = 77


def _require_tools():
    """Without tmux (or pyte, which reads the screen's colours) no test here can run:
    say so and exit with SKIP, so that the run reports them skipped, never passed."""
    missing = [] if shutil.which("tmux") else ["tmux"]
    try:
        import pyte  # noqa: F401
    except ImportError:
        missing.append("python3-pyte")
    if missing:
        print("skipped: %s not installed" % " and ".join(missing))
        sys.exit(SKIP)


_require_tools()


def _no_quiet_skips_under_ci():
    """A test of a file whose other tests pass would pass the whole file even though it
    skipped itself (a peer tool missing): under CI a skip is a failure, as CTest's
    skipped tests are there."""
    if os.environ.get("CI") != "true":
        return
    import unittest

    def skip_fails(self, reason):
        self.fail("skipped under CI: %s" % reason)

    unittest.TestCase.skipTest = skip_fails


_no_quiet_skips_under_ci()

BIN_DIR = os.environ.get("DROVER_BIN_DIR", "")
TEST_BIN_DIR = os.environ.get("DROVER_TEST_BIN_DIR", "")



# How long a wait may take before it fails. Waits end as soon as the screen is right,
# so a generous bound costs nothing; it only keeps a loaded machine (CI building and
# testing in parallel) from failing a correct program.
WAIT = float(os.environ.get("DROVER_E2E_WAIT", "20"))

def program(name):
    """Path of a built program: the program directory first, then the test binaries."""
    for d in (BIN_DIR, TEST_BIN_DIR):
        p = os.path.join(d, name)
        if d and os.path.exists(p):
            return p
    raise FileNotFoundError(name)


def running(pid):
    """True while the process exists and is no zombie."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


class Terminal:
    def __init__(self, argv, cwd=None, env=None, rows=25, cols=80, wrap=None):
        """argv: the program and its arguments. wrap: optional shell text around the
        command, with {cmd} where it goes (e.g. to record stty settings)."""
        self.socket = "drover-e2e-" + uuid.uuid4().hex[:10]
        self.tmp = tempfile.mkdtemp(prefix="drover-e2e-")
        environment = {"TERM": "xterm-256color", "COLORTERM": "", "LANG": "C.UTF-8",
                       "LC_ALL": "C.UTF-8"}
        environment.update(env or {})
        cmd = " ".join(shlex.quote(a) for a in argv)
        if wrap:
            cmd = wrap.format(cmd=cmd)
        exports = " ".join("%s=%s" % (k, shlex.quote(v)) for k, v in environment.items())
        shell = "cd %s && exec env %s sh -c %s" % (
            shlex.quote(cwd or self.tmp), exports, shlex.quote(cmd))
        self._tmux("-f", "/dev/null", "new-session", "-d", "-x", str(cols), "-y", str(rows),
                   "-s", "e2e", shell)
        self._tmux("set-option", "-g", "remain-on-exit", "on")
        self._tmux("set-option", "-g", "status", "off")
        self._tmux("resize-window", "-t", "e2e", "-x", str(cols), "-y", str(rows))

    def _tmux(self, *args, check=True):
        r = subprocess.run(["tmux", "-L", self.socket] + list(args), capture_output=True,
                           text=True, timeout=20)
        if check and r.returncode != 0:
            raise RuntimeError("tmux %s: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        self._tmux("kill-server", check=False)
        # tmux leaves the socket of a killed server behind.
        socket_dir = os.path.join(os.environ.get("TMUX_TMPDIR", "/tmp"), "tmux-%d" % os.getuid())
        try:
            os.unlink(os.path.join(socket_dir, self.socket))
        except OSError:
            pass
        shutil.rmtree(self.tmp, ignore_errors=True)

    # Input
    def send_keys(self, *keys):
        """tmux key names: "Enter", "Escape", "F1", "C-F1", "C-Home", "Up", "a" ..."""
        self._tmux("send-keys", "-t", "e2e", *keys)

    def send_until(self, key, predicate, what, timeout=WAIT):
        """Sends a key that does the same however often it comes (HOME, END ...) until
        the screen shows its effect. The main program empties the keyboard buffer each
        time it starts to wait for input, so a key that comes while it is still busy
        with input that shows nothing (a release after a drag) is dropped; when the
        effect shows, the program has taken that input and then the key."""
        deadline = time.time() + timeout
        while True:
            self.send_keys(key)
            step = time.time() + 0.25
            while time.time() < step:
                if predicate():
                    return
                time.sleep(0.03)
            if time.time() > deadline:
                raise AssertionError("timed out waiting for %s; screen:\n%s" % (
                    what, self.numbered(self.lines())))

    def send_text(self, text):
        self._tmux("send-keys", "-t", "e2e", "-l", text)

    def send_bytes(self, data):
        """Raw bytes as if the terminal sent them (escape sequences, mouse reports)."""
        if isinstance(data, str):
            data = data.encode("utf-8")
        self._tmux("send-keys", "-t", "e2e", "-H", *("%02x" % b for b in data))

    def click(self, row, col, button=0, release=True):
        """A mouse press (and release) in 1-based cells as an SGR mouse report;
        button 0 left, 1 middle, 2 right."""
        self.send_bytes("\x1b[<%d;%d;%dM" % (button, col, row))
        if release:
            self.send_bytes("\x1b[<%d;%d;%dm" % (button, col, row))

    def past_double_click_time(self):
        """A list takes a first press on an item within 8 clock ticks (0.44 s) of the
        list's start as a double click. Called once the screen shows the list, this
        makes sure that time has passed, however fast or slow the machine is."""
        time.sleep(0.5)

    def double_click(self, row, col):
        """Two left clicks in one write, so the time between them does not depend on
        how quickly this machine runs the tmux commands."""
        report = "\x1b[<0;%d;%dM\x1b[<0;%d;%dm" % (col, row, col, row)
        self.send_bytes(report * 2)

    def press(self, row, col, button=0):
        self.send_bytes("\x1b[<%d;%d;%dM" % (button, col, row))

    def release(self, row, col, button=0):
        self.send_bytes("\x1b[<%d;%d;%dm" % (button, col, row))

    def move(self, row, col, button=None):
        """Pointer motion, with a button held (a drag) or none."""
        self.send_bytes("\x1b[<%d;%d;%dM" % (32 + (3 if button is None else button), col, row))

    def wheel(self, row, col, down=True):
        self.send_bytes("\x1b[<%d;%d;%dM" % (65 if down else 64, col, row))

    # Output
    def lines(self):
        """The screen as 25 text lines."""
        out = self._tmux("capture-pane", "-p", "-t", "e2e")
        lines = out.split("\n")[: self.rows()]
        return lines + [""] * (self.rows() - len(lines))

    def text(self):
        return "\n".join(self.lines())

    def rows(self):
        return int(self._tmux("display-message", "-p", "-t", "e2e", "#{pane_height}").strip())

    def cells(self):
        """The screen with attributes, as a pyte screen (cells with fg, bg, bold, blink,
        reverse), decoded from tmux's escape-coded capture."""
        import pyte
        out = self._tmux("capture-pane", "-p", "-e", "-t", "e2e")
        height = self.rows()
        width = int(self._tmux("display-message", "-p", "-t", "e2e", "#{pane_width}").strip())
        screen = pyte.Screen(width, height)
        stream = pyte.Stream(screen)
        stream.feed(out.rstrip("\n").replace("\n", "\r\n"))
        return screen

    def flag(self, name):
        """A tmux pane format variable, e.g. "alternate_on", "mouse_any_flag"."""
        return self._tmux("display-message", "-p", "-t", "e2e", "#{%s}" % name).strip()

    def dead(self):
        return self.flag("pane_dead") == "1"

    def program_pid(self, name):
        """The process id of the program `name` in the pane: the pane's process itself,
        or its child when a wrap's shell runs it."""
        shell = int(self.flag("pane_pid"))
        for pid in [shell] + [int(p) for p in os.listdir("/proc") if p.isdigit()]:
            try:
                with open("/proc/%d/stat" % pid) as f:
                    stat = f.read()
            except OSError:
                continue
            fields = stat.rsplit(")", 1)[1].split()
            if "(%s)" % name[:15] in stat and (pid == shell or int(fields[1]) == shell):
                return pid
        raise AssertionError("%s not found in the pane" % name)

    # Waiting
    def wait_for(self, text, timeout=WAIT, row=None):
        """Waits until text is on the screen (on a 1-based row when given)."""
        deadline = time.time() + timeout
        while True:
            lines = self.lines()
            hay = lines[row - 1] if row else "\n".join(lines)
            if text in hay:
                return
            if time.time() > deadline:
                raise AssertionError("timed out waiting for %r%s; screen:\n%s" % (
                    text, " on row %d" % row if row else "", self.numbered(lines)))
            time.sleep(0.03)

    def wait_until(self, predicate, what, timeout=WAIT):
        deadline = time.time() + timeout
        while not predicate():
            if time.time() > deadline:
                raise AssertionError("timed out waiting for %s; screen:\n%s" % (
                    what, self.numbered(self.lines())))
            time.sleep(0.03)

    def wait_exit(self, timeout=WAIT):
        self.wait_until(self.dead, "the program to end", timeout)

    @staticmethod
    def numbered(lines):
        return "\n".join("%2d |%s" % (i + 1, l) for i, l in enumerate(lines))

    def tmux_option(self, name, value):
        """A tmux server option, e.g. ("extended-keys", "on") so that C-Enter reaches the
        program as CTRL+ENTER."""
        self._tmux("set-option", "-s", name, value)

    def resize(self, rows, cols):
        self._tmux("resize-window", "-t", "e2e", "-x", str(cols), "-y", str(rows))


# The list window of the directory and archive lists: 17 rows of 13 columns from row 4,
# column 63; the highlighted row has a cyan background.
def list_entries(t):
    return [line[62:75] for line in t.lines()[3:20]]


def list_highlighted(t):
    rows = t.cells().buffer
    for i in range(3, 20):
        if rows[i][63].bg == "cyan":
            return i - 3 + 1
    return 0


def list_go_to(t, entry):
    """Moves the highlight onto `entry` with the cursor keys."""
    t.wait_until(lambda: entry in list_entries(t), "%r listed" % entry)
    want = list_entries(t).index(entry) + 1
    while list_highlighted(t) != want:
        before = list_highlighted(t)
        t.send_keys("Down" if before < want else "Up")
        t.wait_until(lambda: list_highlighted(t) != before, "the highlight moved")


# Set-up shared by the tests: scratch folders, a program folder of their own, files.
def scratch(test, prefix):
    """A fresh folder that is removed when the test case ends."""
    path = tempfile.mkdtemp(prefix=prefix)
    test.addCleanup(shutil.rmtree, path, True)
    return path


def program_folders(test, prefix):
    """A scratch root holding "prog", a copy of the built programs with their DROVER.INI,
    and an empty "docs": (root, prog, docs)."""
    root = scratch(test, prefix)
    prog, docs = os.path.join(root, "prog"), os.path.join(root, "docs")
    shutil.copytree(os.path.dirname(program("drover")), prog)
    os.mkdir(docs)
    return root, prog, docs


def set_ini(prog, key, value):
    """Sets every `key=` line of prog's DROVER.INI to `value` (bytes)."""
    ini = os.path.join(prog, "DROVER.INI")
    with open(ini, "rb") as f:
        lines = f.read().split(b"\r\n")
    prefix = key.encode() + b"="
    with open(ini, "wb") as f:
        f.write(b"\r\n".join(prefix + value if l.startswith(prefix) else l for l in lines))


def open_file(test, name, content, prefix, ready="Menu", **kw):
    """drover on a file of `content` in a scratch folder, once `ready` is on row 25."""
    folder = scratch(test, prefix)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(content)
    t = Terminal([program("drover"), name], cwd=folder, **kw)
    test.addCleanup(t.close)
    t.wait_for(ready, row=25)
    return t
