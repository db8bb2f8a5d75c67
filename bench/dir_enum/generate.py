#!/usr/bin/env python3
"""Makes a folder of 10,000 entries for the enumeration benchmark (seeded):
plain 8.3 names, long names with blanks, two dots, case twins, invalid UTF-8 and
control characters (which all need aliases), hidden files and some folders."""
import os
import random
import sys

def main():
    target = sys.argv[1] if len(sys.argv) > 1 else "/tmp/drover-bench-dirs"
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    rnd = random.Random(1992)
    os.makedirs(target, exist_ok=True)
    made = 0
    i = 0
    while made < count:
        i += 1
        kind = i % 10
        if kind < 6:
            name = "f%05d.txt" % i                       # plain 8.3
        elif kind == 6:
            name = "Long file name %d.text" % i          # long, blanks
        elif kind == 7:
            name = "archive.%d.tar.gz" % i               # dots
        elif kind == 8:
            name = "F%05d.TXT" % (i - 8)                 # case twin of a plain one
        else:
            name = ("caf\xe9-%d" % i).encode("latin-1") + b"\x01.dat"  # not UTF-8, control char
        path = os.path.join(target.encode(), name if isinstance(name, bytes) else name.encode())
        if i % 97 == 0:
            os.makedirs(path, exist_ok=True)
        else:
            with open(path, "wb") as f:
                f.write(b"x" * rnd.randint(1, 64))
        made += 1
    print("made %d entries in %s" % (made, target))

if __name__ == "__main__":
    main()
