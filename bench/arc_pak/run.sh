#!/bin/sh
# Compares arc.exe with Debian's arc on 50 files of 1 MiB (half text, half random):
# archive size (goal: within 10 % of `arc a`), listing and extraction time (goal:
# within 1.5 times `arc v` and `arc x`). Medians of RUNS runs on cached data.
# usage: bench/arc_pak/run.sh [build-dir]   (the build must hold bin/arc.exe, bin/pak.exe)
set -eu
BUILD=${1:-/tmp/build-arc}
BIN=$BUILD/bin
RUNS=${RUNS:-5}
command -v arc >/dev/null || { echo "Debian's arc is not installed"; exit 1; }
WORK=$(mktemp -d /tmp/arcbench.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
python3 "$(dirname "$0")/gen_data.py" "$WORK/data"
cd "$WORK/data"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
timeit() {  # seconds of one run of "$@", output discarded
  s=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; e=$(date +%s.%N)
  echo "$e - $s" | bc
}
runs() { i=0; while [ $i -lt "$RUNS" ]; do timeit "$@"; i=$((i+1)); done | median; }

# creation (once each: sizes are what count; times are shown for reference)
t_deb_a=$(timeit arc a ../deb.arc f*)
t_our_a=$(timeit "$BIN/arc.exe" awn ../our.arc f*)
t_pak_a=$(timeit "$BIN/pak.exe" a /wa ../our.pak f*)
s_deb=$(stat -c %s ../deb.arc); s_our=$(stat -c %s ../our.arc); s_pak=$(stat -c %s ../our.pak)

# a listing takes a few milliseconds: many more runs
l_deb=$(RUNS=$((RUNS * 10 + 1)) runs arc v ../deb.arc)
l_our=$(RUNS=$((RUNS * 10 + 1)) runs "$BIN/arc.exe" vw ../our.arc)
mkdir -p ../x1 ../x2
cd ../x1; x_deb=$(runs arc xo ../deb.arc)
cd ../x2; x_our=$(runs "$BIN/arc.exe" eown ../our.arc)
cd ..
cmp -s x2/f00.txt data/f00.txt && cmp -s x2/f49.bin data/f49.bin || echo "EXTRACTION MISMATCH"

echo "size   Debian arc a: $s_deb   arc.exe awn: $s_our ($(echo "scale=3; $s_our / $s_deb" | bc))   pak.exe a: $s_pak ($(echo "scale=3; $s_pak / $s_deb" | bc))"
echo "create Debian: ${t_deb_a}s  arc.exe: ${t_our_a}s  pak.exe: ${t_pak_a}s"
echo "list   Debian arc v: ${l_deb}s   arc.exe vw: ${l_our}s ($(echo "scale=2; $l_our / $l_deb" | bc)x)"
echo "extract Debian arc xo: ${x_deb}s   arc.exe eown: ${x_our}s ($(echo "scale=2; $x_our / $x_deb" | bc)x)"
