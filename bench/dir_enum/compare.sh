#!/usr/bin/env bash
# Times the DOS layer's find-first/find-next over a folder against `ls -f` on the same
# folder (both with the folder cached), several runs each, and prints the medians.
# Usage: compare.sh BUILD_DIR [FOLDER] [RUNS]
set -euo pipefail
build=${1:?build directory}
folder=${2:-/tmp/drover-bench-dirs}
runs=${3:-9}
here=$(cd "$(dirname "$0")" && pwd)
prog="$build/bench/bench_dir_enum"
[ -x "$prog" ] || { echo "build the bench_dir_enum target first" >&2; exit 1; }
if [ ! -d "$folder" ]; then python3 "$here/generate.py" "$folder" 10000; fi

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
timeit() {  # seconds of one run of "$@"
  local s e
  s=$(date +%s%N); "$@" >/dev/null; e=$(date +%s%N)
  echo "scale=6; ($e - $s) / 1000000000" | bc
}
"$prog" "$folder"            # warm the cache, show the counts
ls -f "$folder" >/dev/null
layer=$(for _ in $(seq "$runs"); do timeit "$prog" "$folder"; done | median)
ls1=$(for _ in $(seq "$runs"); do timeit ls -f "$folder"; done | median)
lsl=$(for _ in $(seq "$runs"); do timeit ls -fl "$folder"; done | median)
echo "entries: $(ls -f "$folder" | wc -l) (with . and ..)"
echo "find-first/find-next (0x27 then 0x13): ${layer}s (median of $runs)"
echo "ls -f:                                 ${ls1}s"
echo "ls -fl (names and a stat each):        ${lsl}s"
echo "ratio layer / ls -f:  $(echo "scale=2; $layer / $ls1" | bc)"
echo "ratio layer / ls -fl: $(echo "scale=2; $layer / $lsl" | bc)"
"$prog" "$folder" 1 lookup | tail -1   # finding each file again by its DOS name
