"""Peak memory of whole processes: the kernel's high-water mark of resident memory,
read by GNU time (/usr/bin/time -f %M) for programs that end, or from /proc for a
program that waits on its screen."""
import os
import statistics
import subprocess


def peak_kb(argv, cwd=None, stdout=subprocess.DEVNULL):
    """Peak resident kilobytes of one run; its exit status must be 0."""
    if not os.path.exists("/usr/bin/time"):
        raise RuntimeError("GNU time (/usr/bin/time) is needed for peak memory")
    r = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, cwd=cwd, stdin=subprocess.DEVNULL,
                       stdout=stdout, stderr=subprocess.PIPE)
    if r.returncode != 0:
        raise RuntimeError("%s exited with %d" % (argv, r.returncode))
    return int(r.stderr.decode().strip().split()[-1])


def hwm_kb(pid):
    """The high-water mark of a running process, in kilobytes."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError("no VmHWM for process %d" % pid)


def median_of(fn, runs):
    return statistics.median(fn() for _ in range(runs))
