#!/usr/bin/env python3
"""arj.exe and lha.exe against Debian's tools on 50 files of 1 MB (generate.py):
ARJ create, list and extract against `arj`; LZH list and extract against lhasa and
the archive size against jlha's -lh5- when jlha is installed. Whole processes, the
two sides interleaved, medians; every exit status and the extracted bytes checked.
Usage: compare.py BUILD_DIR [RUNS]"""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import cli  # noqa: E402
import ptytime  # noqa: E402


def fresh(path):
    shutil.rmtree(path, True)
    os.mkdir(path)


def same_tree(a, b):
    c = filecmp.dircmp(a, b)
    return not (c.left_only or c.right_only or
                filecmp.cmpfiles(a, b, c.common_files, shallow=False)[1:] != ([], []))


def main():
    build, runs = cli.build_and_runs(9)
    for tool in ("arj", "lha"):
        if not shutil.which(tool):
            sys.exit("%s is not installed" % tool)
    arj_exe, lha_exe = os.path.join(build, "bin", "arj.exe"), os.path.join(build, "bin", "lha.exe")
    work = tempfile.mkdtemp(prefix="arjlzh-")
    try:
        data = os.path.join(work, "data")
        os.mkdir(data)
        subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__), "generate.py"), data],
                       check=True)
        files = sorted(os.listdir(data))
        path = lambda n: os.path.join(work, n)  # noqa: E731

        def create(cmd, archive):
            def run():
                if os.path.exists(archive):
                    os.unlink(archive)
                return ptytime.run_plain(cmd, cwd=data)
            return run

        def extract(cmd, out, cwd=None):
            def run():
                fresh(out)
                return ptytime.run_plain(cmd, cwd=cwd or out)
            return run

        a, b = ptytime.compare(create([arj_exe, "a", "-eayjmw", path("our.arj")] + files, path("our.arj")),
                               create(["arj", "a", "-y", path("deb.arj")] + files, path("deb.arj")), runs)
        ptytime.print_row("arj.exe create (vs arj a)", a, b)
        ptytime.print_row("arj.exe archive size, bytes (vs arj a)",
                          os.path.getsize(path("our.arj")), os.path.getsize(path("deb.arj")), unit="")
        ptytime.run_plain(["arj", "t", path("our.arj")])
        a, b = ptytime.compare(lambda: ptytime.run_plain([arj_exe, "l", path("deb.arj")]),
                               lambda: ptytime.run_plain(["arj", "l", path("deb.arj")]), runs * 3)
        ptytime.print_row("arj.exe list (vs arj l), same archive", a, b)
        a, b = ptytime.compare(extract([arj_exe, "e", "-ay", path("deb.arj"), path("out1") + "/"],
                                       path("out1"), work),
                               extract(["arj", "e", "-y", path("deb.arj")], path("out2")), runs)
        if not same_tree(data, path("out1")):
            sys.exit("arj.exe extracted other bytes")
        ptytime.print_row("arj.exe extract all (vs arj e), same archive", a, b)

        ptytime.run_plain([lha_exe, "a", "/n2m1a1c1", path("our.lzh")] + files, cwd=data)
        ptytime.run_plain(["lha", "t", path("our.lzh")])
        if shutil.which("jlha"):
            ptytime.run_plain(["jlha", "a", path("j.lzh")] + files, cwd=data)
            ptytime.print_row("lha.exe archive size, bytes (vs jlha -lh5-)",
                              os.path.getsize(path("our.lzh")), os.path.getsize(path("j.lzh")), unit="")
        else:
            sys.stderr.write("jlha not installed: no -lh5- size to compare with\n")
        a, b = ptytime.compare(lambda: ptytime.run_plain([lha_exe, "l", path("our.lzh")]),
                               lambda: ptytime.run_plain(["lha", "l", path("our.lzh")]), runs * 3)
        ptytime.print_row("lha.exe list (vs lhasa l), same archive", a, b)
        a, b = ptytime.compare(extract([lha_exe, "e", path("our.lzh"), path("out1") + "/"],
                                       path("out1"), work),
                               extract(["lha", "xq", path("our.lzh")], path("out2")), runs)
        if not same_tree(data, path("out1")):
            sys.exit("lha.exe extracted other bytes")
        ptytime.print_row("lha.exe extract all (vs lhasa x), same archive", a, b)
    finally:
        shutil.rmtree(work, True)


if __name__ == "__main__":
    main()
