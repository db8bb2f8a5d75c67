#!/usr/bin/env python3
"""The text view as the user meets it, in an 80x25 pseudo-terminal with the shipped
DROVER.INI:
- opening a 10 MB text file until its first screen is there, against less, and the
  same in a 200x60 terminal (the screen laid out for the whole window);
- Find with no match in it: from ENTER at the prompt until "Match Not Found" is on
  the screen, against `grep -c -i -F` over the same file as a whole process."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import data  # noqa: E402
import ptytime  # noqa: E402

NO_MATCH = "qzxjq"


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

    def find():
        p = ptytime.Pty([drover, name], cwd=folder)
        try:
            p.wait_text("Menu")
            p.send("\x06")  # CTRL+F
            p.wait_text("Find:")
            p.send(NO_MATCH)
            p.wait_text(NO_MATCH)
            p.mark()
            p.send("\r")
            return p.wait_text("Match Not Found")
        finally:
            p.close()

    def grep():
        return ptytime.run_plain(["grep", "-c", "-i", "-F", NO_MATCH, name], cwd=folder, ok=(1,))
    a, b = ptytime.compare(find, grep, runs)
    ptytime.print_row("view: Find, no match, 10 MB (vs grep -c -i -F)", a, b)


if __name__ == "__main__":
    main()
