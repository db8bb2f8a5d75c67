#!/usr/bin/env python3
"""Writes src/uni/unicode_tables.inc from Python's Unicode database: the ranges of
wide characters (two cells), of marks joined to the character before them (no cell),
and the simple case folding pairs."""
import pathlib
import sys
import unicodedata


def ranges(pred):
    out, start = [], None
    for cp in range(0x110000):
        if pred(cp):
            if start is None:
                start = cp
        elif start is not None:
            out.append((start, cp - 1))
            start = None
    if start is not None:
        out.append((start, 0x10FFFF))
    return out


def wide(cp):
    c = chr(cp)
    return unicodedata.category(c) != "Cn" and unicodedata.east_asian_width(c) in ("W", "F")


def joined(cp):
    c = chr(cp)
    return unicodedata.category(c) in ("Mn", "Me") or cp == 0x200D or 0x1160 <= cp <= 0x11FF


def fold(cp):
    c = chr(cp)
    f = c.casefold()
    if len(f) == 1 and f != c:
        return ord(f)
    low = c.lower()
    if len(low) == 1 and low != c:
        return ord(low)
    return None


def table(name, items, fmt):
    lines = [f"constexpr {name}[] = {{"]
    row = []
    for it in items:
        row.append(fmt(it))
        if len(row) == 4:
            lines.append("    " + " ".join(row))
            row = []
    if row:
        lines.append("    " + " ".join(row))
    lines.append("};")
    return "\n".join(lines)


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else \
        pathlib.Path(__file__).parent.parent / "src/uni/unicode_tables.inc"
    rng = lambda r: f"{{0x{r[0]:05X}, 0x{r[1]:05X}}},"
    folds = [(cp, fold(cp)) for cp in range(0x110000) if fold(cp) is not None]
    text = [
        f"// Made by scripts/make_unicode_tables.py (Unicode {unicodedata.unidata_version}); do not edit.",
        table("Range kWide", ranges(wide), rng),
        table("Range kJoined", ranges(joined), rng),
        table("FoldPair kFold", folds, rng),
        "",
    ]
    out.write_text("\n".join(text))


if __name__ == "__main__":
    main()
