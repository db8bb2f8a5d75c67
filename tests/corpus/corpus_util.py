"""Shared helpers of the corpus tests: where the corpus and the built programs are, and a
skip that CTest counts as skipped (exit 77) when the corpus folder is absent."""
import os
import shutil
import subprocess
import sys
import tempfile


def corpus_dir(kind):
    """The folder of one kind of file (zip, lzh, image, dbf); exits 77 when it is absent."""
    top = os.environ.get("DROVER_CORPUS_DIR", "")
    path = os.path.join(top, kind)
    if not top or not os.path.isdir(path):
        print("SKIPPED: corpus folder %r is absent" % path)
        sys.exit(77)
    return path


def require_tool(name):
    """A peer tool on PATH; exits 77 (skipped) with a note when it is missing."""
    path = shutil.which(name)
    if not path:
        print("SKIPPED: peer tool %r is not installed" % name)
        sys.exit(77)
    return path


def program(name):
    """A built program of ours (pkunzip.exe, lha.exe, ...)."""
    path = os.path.join(os.environ["DROVER_BIN_DIR"], name)
    if not os.path.exists(path):
        raise RuntimeError("%s is not built (%s)" % (name, path))
    return path


def run(args, cwd=None, timeout=120, stdin=subprocess.DEVNULL):
    """Runs a command; returns (exit code, stdout bytes, stderr bytes)."""
    r = subprocess.run(args, cwd=cwd, capture_output=True, timeout=timeout, stdin=stdin)
    return r.returncode, r.stdout, r.stderr


def scratch():
    """A fresh temporary directory, removed by the caller's TemporaryDirectory context."""
    return tempfile.TemporaryDirectory(prefix="drover-corpus-")
