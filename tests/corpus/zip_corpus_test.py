#!/usr/bin/env python3
"""pkunzip.exe over every real ZIP file of the corpus, against unzip.

For each file: testing (-t), the listing (-v) and extraction with paths (-d -o) into a
fresh folder are compared with `unzip -t`, `unzip -v` and `unzip -o -d`. Exceptions:
- damaged on purpose (libzip's incons-*, broken, bogus, *gap*, changing-size*,
  testfile-truncated): a clean refusal (a message, a non-zero exit, no crash, nothing
  written outside the target) or unzip's own answer;
- members whose method unzip cannot undo (reduce; LZMA, xz, zstd) and the old-method
  sc-Zip.* files: judged by the CRC-32 and size each member stores;
- encrypted members, and methods nobody here decodes (PPMd): refused by name, with
  the other members still right;
- archives that say they are one part of several (not ZIP64's 0xFFFF fields): refused;
- names the shared member-name check refuses (empty, control characters, ":") or
  rewrites ("\\" is a folder separator): refused by name or stored under the new name,
  never outside the target, and left out of the comparison by name;
- names in the old DOS code page without the UTF-8 flag or a Unicode path field are
  read through code page 437 into UTF-8 (unzip rewrites them to Latin-1), and flagged UTF-8 names of
  archives made on DOS are kept as they are (unzip 6.0 rewrites those too): such files
  are compared by contents, and a flagged name must come out as its UTF-8 bytes.
Usage: zip_corpus_test.py [-v]"""
import os
import re
import struct
import sys
import zipfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import corpus_util as cu  # noqa: E402

DAMAGED = re.compile(r"^libzip-(incons-.*|broken|bogus|.*gap.*|changing-size.*|testfile-truncated)\.zip$")
# Methods unzip 6.0 cannot undo but we can: reduce 2-5, LZMA 14, zstd 93, xz 95.
CRC_JUDGED_METHODS = {2, 3, 4, 5, 14, 93, 95}
REFUSED_METHODS = {98, 99}  # PPMd; 99 is the AES wrapper (encrypted)
VERBOSE = "-v" in sys.argv

UNZIP_LINE = re.compile(r"^\s*(\d+)\s+(\S+)\s+(\d+)\s+\S+%\s+\S+\s+\S+\s+([0-9a-f]{8})  (.*)$")
OUR_LINE = re.compile(r"^\s*(\d+)  (.{6})  \s*(\d+) .{4}  \S+ \S+ ([0-9a-f]{8}) (.*)$")


def peer_members(path):
    """(size, crc, name) of every member as unzip -v lists it; None when it refuses."""
    rc, out, _ = cu.run(["unzip", "-v", path])
    if rc not in (0, 1):
        return None
    rows = []
    for line in out.decode("latin-1").split("\n"):
        m = UNZIP_LINE.match(line)
        if m:
            rows.append((int(m.group(1)), m.group(4), m.group(5)))
    return rows


def our_members(text):
    """(size, crc, name) of every member and stored directory of our listing."""
    rows, dirs = [], []
    lines = text.decode("latin-1").split("\r\n")
    state = 0
    for line in lines:
        if state == 0 and line.startswith("    ------  ------  "):
            state = 1
        elif state == 1 and line.startswith("    ------          "):
            state = 2
        elif state == 1:
            m = OUR_LINE.match(line)
            if not m:
                raise AssertionError("unparsable member line %r" % line)
            tail = m.group(5)
            listing, full = tail[:12].rstrip(), tail[13:] if len(tail) > 13 else ""
            name = full or listing
            if " (encrypted)" in name:
                name = name[: name.rindex(" (encrypted)")]
            if "%20" in name and " " not in name:
                name = name.replace("%20", " ").replace("%25", "%")
            rows.append((int(m.group(1)), m.group(4), name))
        elif state == 2 and line == "Directories in the archive:":
            state = 3
        elif state == 3:
            if not line.startswith("  "):
                break
            dirs.append(line[2:])
    return rows, dirs


def comparable(name):
    """Names the two listings print alike (no control characters: one shows ^X, one ?)."""
    return not any(ord(c) < 0x20 or ord(c) == 0x7F for c in name) and "^" not in name and "?" not in name


def tree(top):
    """Relative paths of the files (with contents) and the directories below `top`."""
    files, dirs = {}, set()
    for base, ds, fs in os.walk(top):
        rel = os.path.relpath(base, top)
        for d in ds:
            dirs.add(os.path.normpath(os.path.join(rel, d)))
        for f in fs:
            with open(os.path.join(base, f), "rb") as fh:
                files[os.path.normpath(os.path.join(rel, f))] = fh.read()
    return files, dirs


def stored_members(path):
    """(name bytes, crc, size, method, encrypted, utf8 flag) per directory record, by
    Python's reader; None when it cannot read the directory."""
    try:
        with zipfile.ZipFile(path) as z:
            out = []
            for i in z.infolist():
                flagged = bool(i.flag_bits & 0x800)
                raw = i.orig_filename.encode("utf-8" if flagged else "cp437", "surrogateescape")
                unicode = unicode_path(i.extra, raw)
                if unicode is not None:
                    raw, flagged = unicode, True
                out.append((raw, i.CRC, i.file_size, i.compress_type, bool(i.flag_bits & 1), flagged))
            return out
    except Exception:  # noqa: BLE001 - any refusal means "no directory to judge by"
        return None


def unicode_path(extra, raw):
    """The UTF-8 name of a Unicode path field (0x7075) that belongs to `raw`, or None."""
    i = 0
    while i + 4 <= len(extra):
        fid, n = struct.unpack("<HH", extra[i:i + 4])
        body = extra[i + 4:i + 4 + n]
        if fid == 0x7075 and n >= 6 and body[0] == 1:
            if struct.unpack("<I", body[1:5])[0] == zlib.crc32(raw) & 0xFFFFFFFF:
                return body[5:]
            return None
        i += 4 + n
    return None


def c1_controls(raw):
    """True when the name holds a C1 control: U+0080 to U+009F in UTF-8, or a byte
    0x80 to 0x9F in a name that is no UTF-8."""
    try:
        return any(0x80 <= ord(ch) <= 0x9F for ch in raw.decode("utf-8"))
    except UnicodeDecodeError:
        return any(0x80 <= c <= 0x9F for c in raw)


def sanitised(raw):
    """Names the shared member-name check refuses or rewrites."""
    return (not raw or raw.startswith(b"/") or b":" in raw or b"\\" in raw
            or any(c < 0x20 or c == 0x7F for c in raw) or c1_controls(raw)
            or b".." in raw.split(b"/"))


def multi_part(path):
    """True when the end record names a disk other than 0 and no ZIP64 record overrides it."""
    with open(path, "rb") as f:
        data = f.read()
    i = data.rfind(b"PK\x05\x06")
    if i < 0 or i + 22 > len(data):
        return False
    disk, cd_disk = struct.unpack("<HH", data[i + 4:i + 8])
    return (disk not in (0, 0xFFFF)) or (cd_disk not in (0, 0xFFFF))


def clean_refusal(rc, err, scratch, target):
    """A message, a non-zero exit that is no crash, nothing beside the target folder."""
    if rc <= 0 or rc >= 128 or not err.strip():
        return "exit %d, message %r" % (rc, err[:200])
    beside = [n for n in os.listdir(scratch) if n not in ("ours", "peer")]
    if beside:
        return "wrote outside the target: %r" % beside
    leftovers = [p for p in tree(target)[0] if ".x~" in p]
    if leftovers:
        return "left temporary files: %r" % leftovers
    return None


def check_file(path, pkunzip):
    """A list of problems (empty when our answer is right)."""
    name = os.path.basename(path)
    problems = []
    damaged = DAMAGED.match(name) is not None
    with cu.scratch() as scratch:
        ours_dir, peer_dir = os.path.join(scratch, "ours"), os.path.join(scratch, "peer")
        os.mkdir(ours_dir)
        os.mkdir(peer_dir)
        t_rc, t_out, t_err = cu.run([pkunzip, "-t", path], cwd=scratch)
        v_rc, v_out, v_err = cu.run([pkunzip, "-v", path], cwd=scratch)
        x_rc, x_out, x_err = cu.run([pkunzip, "-d", "-o", path, ours_dir + "/"], cwd=scratch)
        for what, rc in (("-t", t_rc), ("-v", v_rc), ("extraction", x_rc)):
            if rc < 0 or rc >= 128:
                problems.append("%s crashed (exit %d)" % (what, rc))
        if problems:
            return problems
        p_rc, _, _ = cu.run(["unzip", "-P", "x", "-t", "-qq", path], cwd=scratch)
        cu.run(["unzip", "-P", "x", "-o", "-qq", path, "-d", peer_dir], cwd=scratch)
        peer_list = peer_members(path)
        if damaged and t_rc != 0:
            why = clean_refusal(t_rc, t_err, scratch, ours_dir)
            if why:
                problems.append("testing a damaged file: " + why)
            if x_rc != 0:
                why = clean_refusal(x_rc, x_err, scratch, ours_dir)
                if why:
                    problems.append("extracting a damaged file: " + why)
            return problems
        if multi_part(path):
            if t_rc == 0 or v_rc == 0 or x_rc == 0:
                problems.append("a part of a multi-part archive was not refused")
            return problems
        stored = stored_members(path) or []
        refused = {raw for raw, _, _, m, enc, _ in stored if enc or m in REFUSED_METHODS}
        crc_judged = {raw for raw, _, _, m, enc, _ in stored
                      if not enc and (m in CRC_JUDGED_METHODS or name.startswith("sc-Zip."))}
        renamed = {raw for raw, *_ in stored if sanitised(raw)}
        flagged = {raw for raw, *rest in stored if rest[-1] and any(c >= 0x80 for c in raw)}
        peer_ok = p_rc in (0, 1) or (p_rc in (81, 82) and stored)
        if not peer_ok:
            if t_rc == 0:
                problems.append("unzip refuses it (exit %d) but -t passed" % p_rc)
            elif t_rc != 0:
                why = clean_refusal(t_rc, t_err, scratch, ours_dir)
                if why:
                    problems.append("refusal: " + why)
            return problems
        # Testing: every member passes but the refused ones, which are named.
        want_t = 1 if refused else 0
        if t_rc != want_t:
            problems.append("-t exit %d, expected %d: %s" % (t_rc, want_t, t_err.decode("latin-1")[:300]))
        if refused and b"encrypted" not in t_err and b"not supported" not in t_err:
            problems.append("refused members without a reason: %r" % t_err[:200])
        if v_rc != 0:
            problems.append("-v exit %d: %s" % (v_rc, v_err.decode("latin-1")[:300]))
            return problems
        rows, dirs = our_members(v_out)
        peer_rows = [r for r in (peer_list or []) if not r[2].endswith("/")]
        peer_dirs = [r[2] for r in (peer_list or []) if r[2].endswith("/")]
        if sorted(r[:2] for r in rows) != sorted(r[:2] for r in peer_rows):
            problems.append("listing sizes/CRCs differ: ours %r, unzip %r" % (rows[:5], peer_rows[:5]))
        ascii_only = lambda n: comparable(n) and all(ord(c) < 0x80 for c in n)  # noqa: E731
        files_stored = [m[0] for m in stored if not m[0].endswith(b"/")]
        if len(files_stored) == len(rows) == len(peer_rows):
            # the same directory order on all three sides
            pairs = [(o[2], p[2]) for raw, o, p in zip(files_stored, rows, peer_rows)
                     if not sanitised(raw) and ascii_only(p[2])]
            if any(o != p for o, p in pairs):
                problems.append("listing names differ: %r" % [x for x in pairs if x[0] != x[1]][:5])
        else:
            ours_names = sorted(r[2] for r in rows if ascii_only(r[2]))
            peer_names = sorted(r[2] for r in peer_rows if ascii_only(r[2]))
            if ours_names != peer_names:
                problems.append("listing names differ: ours %r, unzip %r" % (ours_names[:5], peer_names[:5]))
        shown = {r[2].encode("latin-1") for r in rows} | {d.encode("latin-1") for d in dirs}
        for raw in flagged:
            if raw not in shown:
                problems.append("UTF-8 name %r not listed as such" % raw)
        if sorted(d for d in dirs if ascii_only(d)) != sorted(d for d in peer_dirs if ascii_only(d)):
            problems.append("directories differ: ours %r, unzip %r" % (dirs, peer_dirs))
        # Extraction: the peer's files and folders, byte for byte; CRC-judged members
        # by the CRC and size they store.
        ours_files, ours_dirs = tree(ours_dir)
        peer_files, peer_dirs_x = tree(peer_dir)
        key = lambda raw: os.path.normpath(os.fsdecode(raw.rstrip(b"/")))  # noqa: E731
        for raw, crc, size, *_ in stored:
            if raw in crc_judged and not raw.endswith(b"/") and raw not in renamed:
                # a name of the DOS code page comes out as its UTF-8 form
                got = ours_files.get(key(raw), ours_files.get(key(raw.decode("cp437").encode())))
                if got is None:
                    problems.append("%r not extracted" % raw)
                elif len(got) != size or (zlib.crc32(got) & 0xFFFFFFFF) != crc:
                    problems.append("%r extracted with a wrong CRC or size" % raw)
        for raw in flagged:
            if not raw.endswith(b"/") and raw not in renamed and raw not in refused and key(raw) not in ours_files:
                problems.append("UTF-8 name %r not extracted as such" % raw)
        skip = {key(n) for n in crc_judged | refused}
        a = {k: v for k, v in ours_files.items() if k not in skip}
        b = {k: v for k, v in peer_files.items() if k not in skip}
        # Names either side rewrites are matched by contents.
        loose = lambda k: not k.isascii() or any(sanitised(os.fsencode(p)) for p in (k,))  # noqa: E731
        renamed_keys = {key(n) for n in renamed}
        only_a = sorted(set(a) - set(b))
        only_b = sorted(set(b) - set(a))
        strict_a = [k for k in only_a if not loose(k) and not renamed]
        strict_b = [k for k in only_b if not loose(k) and k not in renamed_keys and not renamed]
        diff = sorted(k for k in set(a) & set(b) if a[k] != b[k])
        if strict_a or strict_b or diff:
            problems.append("extracted files differ: only ours %r, only unzip %r, contents %r"
                            % (strict_a[:5], strict_b[:5], diff[:5]))
        elif not renamed and not crc_judged and sorted(a[k] for k in only_a) != sorted(b[k] for k in only_b):
            problems.append("files under rewritten names differ in contents: ours %r, unzip %r"
                            % (only_a[:5], only_b[:5]))
        if renamed:
            # Refused names are reported; whatever was written stayed inside the target.
            if x_rc != 0 and b"refused" not in x_err:
                problems.append("extraction failed without naming a refusal: %r" % x_err[:200])
        else:
            if ours_dirs != peer_dirs_x:
                problems.append("extracted folders differ: ours %r, unzip %r"
                                % (sorted(ours_dirs - peer_dirs_x)[:5], sorted(peer_dirs_x - ours_dirs)[:5]))
            want_x = 1 if refused else 0
            if x_rc != want_x:
                problems.append("extraction exit %d, expected %d: %s"
                                % (x_rc, want_x, x_err.decode("latin-1")[:300]))
    return problems


def main():
    top = cu.corpus_dir("zip")
    # unzip writes Unicode names (0x7075 fields) only under a UTF-8 locale
    os.environ["LC_ALL"] = "C.UTF-8"
    cu.require_tool("unzip")
    pkunzip = os.path.abspath(cu.program("pkunzip.exe"))
    files = sorted(f for f in os.listdir(top) if f.lower().endswith(".zip"))
    wrong = 0
    for f in files:
        problems = check_file(os.path.join(top, f), pkunzip)
        if problems:
            wrong += 1
            print("WRONG %s\n  %s" % (f, "\n  ".join(problems)))
        elif VERBOSE:
            print("ok    %s" % f)
    print("%d of %d files wrong" % (wrong, len(files)))
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
