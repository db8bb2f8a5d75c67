#!/usr/bin/env python3
"""The directory list as the user meets it: drover started without a file in a folder
of N entries whose names all need aliases, from the start until the list is on the
80x25 pseudo-terminal, against `ls -1 -X` listing the same folder on the same kind of
terminal until it has ended."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import cli  # noqa: E402
import data  # noqa: E402
import ptytime  # noqa: E402


def main():
    build, runs = cli.build_and_runs(11)
    drover = os.path.join(build, "bin", "drover")
    for n in (10000, 100000):
        folder = data.folder(n)

        def ours():
            with ptytime.Pty([drover], cwd=folder) as p:
                return p.wait_text(" Press ENTER To Select File")

        def peer():
            with ptytime.Pty(["ls", "-1", "-X"], cwd=folder) as p:
                return p.wait_exit()
        a, b = ptytime.compare(ours, peer, runs)
        ptytime.print_row("directory list, %s entries (vs ls -1 -X)" % format(n, ","), a, b)


if __name__ == "__main__":
    main()
