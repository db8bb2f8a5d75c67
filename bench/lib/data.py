"""Benchmark data, made once into a cache folder and reused: folders of empty files
whose long names all need aliases, a small text file, large text files."""
import os

CACHE = os.environ.get("DROVER_BENCH_DATA", "/tmp/drvbench")


def small_text():
    """4 KB of text lines."""
    return b"".join(b"line %05d of the small file\n" % i for i in range(150))[:4096]


def folder(entries, with_file=True):
    """A folder of `entries` names entry000000.dat ... (no 8.3 form: each needs an
    alias) plus the small file a4k.txt; entries 0 gives a folder of that file alone."""
    path = os.path.join(CACHE, "d%d" % entries)
    done = os.path.join(CACHE, "d%d.done" % entries)
    if not os.path.exists(done):
        os.makedirs(path, exist_ok=True)
        for i in range(entries):
            open(os.path.join(path, "entry%06d.dat" % i), "wb").close()
        with open(os.path.join(path, "a4k.txt"), "wb") as f:
            f.write(small_text())
        open(done, "wb").close()
    return path


def text_file(megabytes):
    """A text file of CR LF lines of words, without the letters q, x and z."""
    path = os.path.join(CACHE, "t%dm.txt" % megabytes)
    if not os.path.exists(path) or os.path.getsize(path) < megabytes << 20:
        os.makedirs(CACHE, exist_ok=True)
        words = [b"alpha", b"bravo", b"charlie", b"delta", b"echo", b"golf", b"hotel",
                 b"india", b"kilo", b"lima", b"mike", b"oscar", b"papa", b"romeo",
                 b"sierra", b"tango", b"uniform", b"victor", b"whiskey", b"yankee"]
        lines, n, size = [], 0, 0
        while size < megabytes << 20:
            line = b" ".join(words[(n * 7 + k * 3) % len(words)] for k in range(n % 13 + 1))
            line = b"%07d " % n + line + b"\r\n"
            lines.append(line)
            size += len(line)
            n += 1
        with open(path + ".tmp", "wb") as f:
            f.write(b"".join(lines)[:megabytes << 20])
        os.replace(path + ".tmp", path)
    return path


def utf8_text_file(megabytes):
    """A UTF-8 text file of LF lines of accented and CJK words, without the letters
    q, x and z."""
    path = os.path.join(CACHE, "u%dm.txt" % megabytes)
    if not os.path.exists(path) or os.path.getsize(path) < (megabytes << 20) - 4096:
        os.makedirs(CACHE, exist_ok=True)
        words = ["café", "naïve", "Größe", "façade", "résumé", "日本語", "中文", "漢字",
                 "ÉCOLE", "Ōsaka", "Ελλάδα", "москва", "straße", "über", "señor", "東京",
                 "été", "Ærø", "déjà", "한국어"]
        out, n, size = [], 0, 0
        while size < megabytes << 20:
            line = ("%07d " % n + " ".join(words[(n * 7 + k * 3) % len(words)]
                                             for k in range(n % 13 + 1)) + "\n").encode()
            out.append(line)
            size += len(line)
            n += 1
        blob = b"".join(out)[:megabytes << 20]
        blob = blob[:blob.rfind(b"\n") + 1]  # whole characters and lines
        with open(path + ".tmp", "wb") as f:
            f.write(blob)
        os.replace(path + ".tmp", path)
    return path
