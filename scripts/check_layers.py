#!/usr/bin/env python3
"""Checks the #include lines of src/ and tools/ against the layer order of the folders.

A folder may include its own headers and those of the folders below it; so may its
tests (with the exceptions named below). The features
with screens are ordered among themselves; the image viewer stands on the engines only.
The subfolders of src/platform have an order of their own; a folder above the
platform may include any of them. The archivers and tools under tools/ stand on
tools/common, on each other as named below, and on the engines of src/.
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
    ["cfg", "dbase", "imaging", "uni", "unz", "pattern"],
    ["printing"],
    ["dbscreens"],
    ["dirlist"],
    ["arch"],
    ["handoff"],
    ["view"],
    ["app"],
]
# Programs outside the main one and the highest layer each may use.
PROGRAMS = {"iv": 3}

# Tests follow the same order, but for these: the view's tests drive it through the
# program's main loop.
TESTS_ALSO = {"view": {"app"}}

# src/platform's subfolders, lowest first (the same rules among themselves).
PLATFORM_LAYERS = [
    ["bios", "host", "terminfo"],
    ["con", "snd"],
    ["proc", "vga"],
    ["dos"],
]
# The terminal description's tests read it through a console.
PLATFORM_TESTS_ALSO = {"terminfo": {"con"}}

# tools/ folders, lowest first; each may also include src/ up to this layer.
TOOL_LAYERS = [
    ["common"],
    ["anyarc", "arc", "cmdi", "editor", "lzh", "zipfmt"],
    ["arj", "pak"],
]
TOOLS_SRC_TOP = 3

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/(?:([a-z_]+)/)?')
# A folder's library and what it links (up to its test libraries).
LIBRARY = re.compile(r"drover_library\(drover_([a-z_]+)\s+(?:SUBDIRS\s+[a-z_ ]+?\s+)?LIBS\s+(.*?)(?:TEST_LIBS|\))", re.S)


def ranks(layers):
    return {name: i for i, layer in enumerate(layers) for name in layer}


RANK = ranks(LAYERS)
for name in PROGRAMS:
    RANK[name] = None
PLATFORM_RANK = ranks(PLATFORM_LAYERS)
TOOL_RANK = ranks(TOOL_LAYERS)


def below(rank, layers, src, dst):
    """dst is src itself or in a lower layer."""
    if src == dst:
        return True
    if rank.get(dst) is None or rank.get(src) is None:
        return False
    return rank[dst] < rank[src] and dst not in layers[rank[src]]


def allowed(src, dst):
    if src == dst:
        return True
    if dst not in RANK or RANK[dst] is None:
        return False
    if src in PROGRAMS:
        return RANK[dst] <= PROGRAMS[src]
    return below(RANK, LAYERS, src, dst)


def sources(folder):
    for path in sorted(folder.rglob("*")):
        if path.suffix in (".h", ".cpp"):
            yield path, "tests" in path.relative_to(folder).parts


def includes(path):
    for n, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        m = INCLUDE.match(line)
        if m:
            yield n, m.group(1), m.group(2)


def check_src(root, faults):
    src = root / "src"
    for folder in sorted(p.name for p in src.iterdir() if p.is_dir()):
        if folder not in RANK:
            faults.append(f"src/{folder}: a folder the layer order does not name")
            continue
        for path, test in sources(src / folder):
            for n, top, sub in includes(path):
                if top not in RANK or allowed(folder, top):
                    continue
                if test and top in TESTS_ALSO.get(folder, ()):
                    continue
                faults.append(f"{path.relative_to(root)}:{n}: {folder}{' test' if test else ''} includes {top}")


def check_platform(root, faults):
    plat = root / "src" / "platform"
    for entry in sorted(plat.iterdir()):
        if entry.is_file() and entry.suffix in (".h", ".cpp", ".inc"):
            faults.append(f"{entry.relative_to(root)}: a platform file outside the subfolders")
    for folder in sorted(p.name for p in plat.iterdir() if p.is_dir()):
        if folder not in PLATFORM_RANK:
            faults.append(f"src/platform/{folder}: a folder the platform order does not name")
            continue
        for path, test in sources(plat / folder):
            for n, top, sub in includes(path):
                if top != "platform" or sub is None or below(PLATFORM_RANK, PLATFORM_LAYERS, folder, sub):
                    continue
                if test and sub in PLATFORM_TESTS_ALSO.get(folder, ()):
                    continue
                faults.append(f"{path.relative_to(root)}:{n}: platform/{folder}{' test' if test else ''} "
                              f"includes platform/{sub}")


def check_tools(root, faults):
    tools = root / "tools"
    if not tools.is_dir():
        return
    for folder in sorted(p.name for p in tools.iterdir() if p.is_dir()):
        if folder not in TOOL_RANK:
            faults.append(f"tools/{folder}: a folder the tools order does not name")
            continue
        for path, test in sources(tools / folder):
            for n, top, sub in includes(path):
                if top in TOOL_RANK:
                    ok = below(TOOL_RANK, TOOL_LAYERS, folder, top)
                elif top in RANK:
                    ok = RANK[top] is not None and RANK[top] <= TOOLS_SRC_TOP
                else:
                    continue
                if not ok:
                    faults.append(f"{path.relative_to(root)}:{n}: tools/{folder}{' test' if test else ''} includes {top}")


def check_links(root, faults):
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


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    faults = []
    check_src(root, faults)
    check_platform(root, faults)
    check_tools(root, faults)
    check_links(root, faults)
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
