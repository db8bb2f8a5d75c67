#!/usr/bin/env python3
"""Checks the #include lines of src/ against the layer order of the source folders.

A folder may include its own headers and those of the folders below it; so may its
tests (with the exceptions named below). The features
with screens are ordered among themselves; the image viewer stands on the engines only.
Prints each include that reaches upward or sideways, each library that links one
above it, and each link group in the CMake files, and exits 1 if there is any.
"""
import pathlib
import re
import sys

# Lowest first; folders on one line form one layer and do not include each other.
LAYERS = [
    ["platform"],
    ["ui"],
    ["run"],
    ["config", "dbase", "imaging", "unicode", "decompress", "pattern"],
    ["printing"],
    ["dbase_screens"],
    ["dirlist"],
    ["archive"],
    ["image_handoff"],
    ["view"],
    ["app"],
]
# Programs outside the main one and the highest layer each may use.
PROGRAMS = {"imageview": 3}

# Tests follow the same order, but for these: the view's tests drive it through the
# program's main loop.
TESTS_ALSO = {"view": {"app"}}

RANK = {name: i for i, layer in enumerate(LAYERS) for name in layer}
for name in PROGRAMS:
    RANK[name] = None
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')
# A folder's library and what it links (up to its test libraries).
LIBRARY = re.compile(r"drover_library\(drover_([a-z_]+)\s+LIBS\s+(.*?)(?:TEST_LIBS|\))", re.S)


def allowed(src, dst):
    if src == dst:
        return True
    if dst not in RANK or RANK[dst] is None:
        return False
    if src in PROGRAMS:
        return RANK[dst] <= PROGRAMS[src]
    return RANK[dst] < RANK[src] and not (dst in LAYERS[RANK[src]])


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    src = root / "src"
    faults = []
    folders = sorted(p.name for p in src.iterdir() if p.is_dir())
    for folder in folders:
        if folder not in RANK:
            faults.append(f"src/{folder}: a folder the layer order does not name")
            continue
        for path in sorted((src / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            test = "tests" in path.relative_to(src).parts
            for n, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if not m or m.group(1) not in RANK or allowed(folder, m.group(1)):
                    continue
                if test and m.group(1) in TESTS_ALSO.get(folder, ()):
                    continue
                faults.append(f"{path.relative_to(root)}:{n}: {folder}{' test' if test else ''} includes {m.group(1)}")
    # The libraries link in the same order, without link groups holding a loop together.
    for cm in sorted(root.glob("src/**/CMakeLists.txt")):
        text = cm.read_text()
        if "LINK_INTERFACE_MULTIPLICITY" in text:
            faults.append(f"{cm.relative_to(root)}: a link group (LINK_INTERFACE_MULTIPLICITY)")
        for m in LIBRARY.finditer(text):
            src_folder = m.group(1)
            for lib in re.findall(r"drover_([a-z_]+)", m.group(2)):
                if src_folder in RANK and lib in RANK and not allowed(src_folder, lib):
                    faults.append(f"{cm.relative_to(root)}: drover_{src_folder} links drover_{lib}")
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
