"""Every real LZH archive of the corpus through lha.exe (list, test, extract into a
temporary folder) against Debian's lhasa: the same file members with the same sizes, the
same verdict of the test, the same bytes extracted. Where lhasa refuses an archive (or it
is damaged on purpose), lha.exe must refuse it cleanly: a message, a non-zero exit and
nothing written outside its target.

Where lha.exe differs from lhasa on purpose:
- links are not made (a link could point anywhere): lhasa's links, and what it puts
  below them, are left out;
- control characters in names become "_" (lhasa writes them as they are);
- names stored all in capitals keep them (lhasa turns them to lower case; DOS names do
  not care), so names compare regardless of case;
- where lhasa 0.3.1 stops early or finds no archive (below), lha.exe's own answer is
  checked: the members named, each passing its CRC test."""
import os
import re
import sys

from corpus_util import corpus_dir, program, require_tool, run, scratch

# Damaged on purpose by its origin: the right answer is a clean refusal.
DAMAGED = {"lhasa-regression-truncated.lzh"}
# Its member's size stands in the 64-bit size header: lzh_huge_test.py checks it (lhasa
# shows the low 32 bits), decoding 4.7 GB here would only repeat that.
HUGE = "lhasa-morphos_lha_2717-h2_huge.lzh"

# lhasa 0.3.1 gives up on these silently; lha.exe lists (and tests) these members.
LHASA_GAPS = {
    # lhasa finds no archive in these programs; a level-1 one follows the program.
    "lhasa-explzh_723-declha_sfx_ansi.exe": [("gpl-2", 18092)],
    "lhasa-explzh_723-declha_sfx_unicode.exe": [("gpl-2", 18092)],
    # An empty directory stored as a -lh0- member without a name ends lhasa's listing.
    "lhasa-lha_amiga_122-lh0_dirs_bug.lzh": [
        ("MainDir/00_File.txt", 6), ("MainDir/01_Dir/File01.txt", 6),
        ("MainDir/03_Dir/File01.txt", 6), ("MainDir/04_File.txt", 6)],
    # A level-0 directory header without a name ends lhasa's listing.
    "lhasa-lha_osk_201-h0_subdir.lzh": [("hello.txt", 12)],
    "lhasa-lha_unix114i-h0_subdir.lzh": [("hello.txt", 12)],
}

# lhasa 0.3.1 lists these but has no decoder for their methods (-lh2-, -lh3-): lha.exe
# must list them as lhasa does and extract them with their CRCs right.
LHASA_NO_DECODER = {"lhasa-unlha32-lh2.lzh", "lhasa-unlha32-lh3.lzh"}

SEPARATOR_OURS = "--------------  --------  "
STAMP = r"\w{3} [ \d]\d (?: \d{4}|\d\d:\d\d)| {12}"  # blank: no time stored
LHASA_LINE = re.compile(r"^(.{10}).*?\s(\d+) +(\S+) (" + STAMP + r") (.*)$")


def lhasa_members(text):
    """(name, size) of the file members lhasa lists; None when it listed nothing usable."""
    lines = text.splitlines()
    seps = [i for i, l in enumerate(lines) if l.startswith("----------")]
    if len(seps) < 2:
        return None
    out = []
    for line in lines[seps[0] + 1:seps[1]]:
        m = LHASA_LINE.match(line)
        if not m:
            return None
        perms, size, name = m.group(1), int(m.group(2)), m.group(5)
        if perms.startswith("l") or name.endswith("/"):
            continue  # links and directories
        out.append((name, size))
    return sorted(out)


def our_members(text):
    """(name, size) of the members lha.exe lists: the full name after the columns when it
    differs, else columns 3 to 14."""
    lines = text.splitlines()
    seps = [i for i, l in enumerate(lines) if l.startswith(SEPARATOR_OURS)]
    if len(seps) < 2:
        return None
    out = []
    for line in lines[seps[0] + 1:seps[1]]:
        if line == "  no file":
            continue
        size = int(line[16:24])
        tail = line[72:]
        name = tail[2:] if tail.startswith("  ") else line[2:14].rstrip()
        out.append((name, size))
    return sorted(out)


def same_name(a, b):
    """Names compare as lha.exe writes them: control characters as "_", any case."""
    fix = lambda n: re.sub(r"[\x00-\x1f\x7f]", "_", n).lower()
    return fix(a) == fix(b)


def same_members(got, want):
    return got is not None and len(got) == len(want) and all(
        same_name(g[0], w[0]) and g[1] == w[1] for g, w in zip(got, want))


def folded(files, links):
    """files keyed by their compared names, without what lies at or below a link."""
    out = {}
    for k, v in files.items():
        if any(k == l or k.startswith(l + "/") for l in links):
            continue
        out[re.sub(r"[\x00-\x1f\x7f]", "_", k).lower()] = v
    return out


def lhasa_links(text):
    """Paths of the links lhasa lists."""
    links = []
    for line in text.splitlines():
        m = LHASA_LINE.match(line)
        if m and m.group(1).startswith("l") and " -> " in m.group(5):
            links.append(m.group(5).split(" -> ")[0])
    return links


def tree(top):
    """Relative path -> bytes of every regular file under top (links are not followed)."""
    files = {}
    for base, dirs, names in os.walk(top):
        for n in names:
            p = os.path.join(base, n)
            if os.path.islink(p) or not os.path.isfile(p):
                continue
            with open(p, "rb") as f:
                files[os.path.relpath(p, top)] = f.read()
    return files


def check(lha, path, name):
    """Faults of one archive, as text lines (none: right)."""
    faults = []
    lrc, lout, _ = run(["lhasa", "-l", path])
    want = lhasa_members(lout.decode("latin-1")) if lrc == 0 else None
    links = lhasa_links(lout.decode("latin-1"))
    trc, _, _ = run(["lhasa", "-t", path])
    gap = name in LHASA_GAPS or name in LHASA_NO_DECODER
    if name in LHASA_GAPS:
        want = sorted(LHASA_GAPS[name])
    if gap:
        trc = 0
    refuse = name in DAMAGED or want is None or trc != 0
    with scratch() as work:
        cwd = os.path.join(work, "cwd")
        theirs = os.path.join(work, "theirs")
        ours = os.path.join(work, "ours")
        for d in (cwd, theirs, ours):
            os.mkdir(d)
        rc, out, err = run([lha, "l", path], cwd=cwd)
        got = our_members(out.decode("latin-1")) if rc == 0 else None
        if rc != 0 and not err:
            faults.append("l failed without a message")
        if not refuse and not same_members(got, want):
            faults.append("listing %r, lhasa %r" % (got, want))
        rc, out, err = run([lha, "t", path], cwd=cwd)
        if refuse and (rc == 0 or not err):
            faults.append("t of an archive lhasa refuses: rc %d, no message or none" % rc)
        if not refuse and rc != 0:
            faults.append("t fails (rc %d): %s" % (rc, err.decode("latin-1").strip()))
        rc, out, err = run([lha, "x", path, ours + "/"], cwd=cwd)
        if os.listdir(cwd):
            faults.append("x wrote outside its target: %r" % os.listdir(cwd))
        if refuse:
            # A refusal: a message, a non-zero exit, and no member whose check failed.
            if rc == 0 or not err:
                faults.append("x of an archive lhasa refuses: rc %d" % rc)
            if tree(ours):
                faults.append("x of an archive lhasa refuses wrote %r" % sorted(tree(ours)))
            return faults
        xrc, _, _ = run(["lhasa", "-x", path], cwd=theirs)
        a, b = folded(tree(ours), links), folded(tree(theirs), links)
        if gap:
            if rc != 0 or sorted(a) != sorted(n.lower() for n, _ in want):
                faults.append("x (rc %d) wrote %r" % (rc, sorted(a)))
            return faults
        if xrc != 0:
            # lhasa gave up part way: what it wrote must match, and lha.exe must say
            # what it could not write (unless lhasa stumbled on a link of its own).
            if (rc == 0 and not links) or any(a.get(k) != v for k, v in b.items()):
                faults.append("lhasa -x failed; x (rc %d) wrote %r, lhasa %r" % (rc, sorted(a), sorted(b)))
            return faults
        if rc != 0:
            faults.append("x fails (rc %d): %s" % (rc, err.decode("latin-1").strip()))
        if a != b:
            diff = sorted(set(a) ^ set(b)) or sorted(k for k in a if a[k] != b[k])
            faults.append("extracted files differ: %r" % diff[:6])
    return faults


def main():
    top = corpus_dir("lzh")
    require_tool("lhasa")
    lha = program("lha.exe")
    names = sorted(n for n in os.listdir(top) if n != HUGE)
    wrong = 0
    for name in names:
        faults = check(lha, os.path.join(top, name), name)
        if faults:
            wrong += 1
            print("%s:\n  %s" % (name, "\n  ".join(faults)))
    print("%d of %d archives wrong" % (wrong, len(names)))
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
