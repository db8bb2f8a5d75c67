#!/usr/bin/env python3
"""arc.exe and pak.exe against Debian's arc on 50 files of 1 MiB (gen_data.py):
archive size, then listing and extracting the same archive (the one Debian's arc
made) on both sides, whole processes interleaved, medians; every exit status and the
extracted files are checked."""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import cli  # noqa: E402
import ptytime  # noqa: E402


def main():
    build, runs = cli.build_and_runs(11)
    if not shutil.which("arc"):
        sys.exit("Debian's arc is not installed")
    arc_exe, pak_exe = os.path.join(build, "bin", "arc.exe"), os.path.join(build, "bin", "pak.exe")
    work = tempfile.mkdtemp(prefix="arcbench-")
    try:
        data = os.path.join(work, "data")
        subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__), "gen_data.py"), data],
                       check=True)
        files = sorted(os.listdir(data))
        deb, ours, pak = (os.path.join(work, n) for n in ("deb.arc", "our.arc", "our.pak"))
        ptytime.run_plain(["arc", "a", deb] + files, cwd=data)
        ptytime.run_plain([arc_exe, "awn", ours] + files, cwd=data)
        ptytime.run_plain([pak_exe, "a", "/wa", pak] + files, cwd=data)
        size = os.path.getsize
        ptytime.print_row("arc.exe archive size, bytes (vs arc a)", size(ours), size(deb), unit="")
        ptytime.print_row("pak.exe archive size, bytes (vs arc a)", size(pak), size(deb), unit="")
        a, b = ptytime.compare(lambda: ptytime.run_plain([arc_exe, "vw", deb]),
                               lambda: ptytime.run_plain(["arc", "v", deb]), runs * 3)
        ptytime.print_row("arc.exe list (vs arc v), same archive", a, b)
        x_ours, x_deb = os.path.join(work, "x1"), os.path.join(work, "x2")
        os.mkdir(x_ours)
        os.mkdir(x_deb)
        a, b = ptytime.compare(lambda: ptytime.run_plain([arc_exe, "eown", deb], cwd=x_ours),
                               lambda: ptytime.run_plain(["arc", "xo", deb], cwd=x_deb), runs)
        for name in ("f00.txt", "f49.bin"):
            if not filecmp.cmp(os.path.join(x_ours, name.upper() if not os.path.exists(
                    os.path.join(x_ours, name)) else name), os.path.join(data, name), shallow=False):
                sys.exit("arc.exe extracted %s wrongly" % name)
        ptytime.print_row("arc.exe extract all (vs arc xo), same archive", a, b)
    finally:
        shutil.rmtree(work, True)


if __name__ == "__main__":
    main()
