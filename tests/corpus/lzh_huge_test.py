"""A real LZH member over 4 GiB (its size stands in the 64-bit size header): lha.exe lists
its whole size and tests all of it, not the low 32 bits' worth."""
import os
import sys

from corpus_util import corpus_dir, program, run

HUGE = "lhasa-morphos_lha_2717-h2_huge.lzh"
WHOLE = 4718592000


def main():
    path = os.path.join(corpus_dir("lzh"), HUGE)
    if not os.path.exists(path):
        print("SKIPPED: %s is absent" % HUGE)
        return 77
    lha = program("lha.exe")
    rc, out, err = run([lha, "l", path])
    text = out.decode("latin-1")
    if rc != 0 or str(WHOLE) not in text:
        print("listing does not show %d bytes (rc %d):\n%s%s" % (WHOLE, rc, text, err.decode("latin-1")))
        return 1
    # Decoding all of it takes a while; the sink of "t" checks size and CRC.
    rc, out, err = run([lha, "t", path], timeout=500)
    if rc != 0 or b"Tested" not in out:
        print("test of the whole member failed (rc %d): %s%s" % (rc, out, err))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
