#!/usr/bin/env bash
# The directory list reading, sorting by extension and drawing a folder of 10,000
# files, as a whole process, against `ls -1 -X` on the same cached folder.
# Usage: compare.sh BUILD_DIR [FOLDER] [RUNS]
set -euo pipefail
build=${1:?build directory}
folder=${2:-/tmp/drover-bench-dirs}
runs=${3:-9}
here=$(cd "$(dirname "$0")/.." && pwd)
prog="$build/bench/bench_dirlist"
[ -x "$prog" ] || { echo "build the bench_dirlist target first" >&2; exit 1; }
[ -d "$folder" ] || python3 "$here/dir_enum/generate.py" "$folder" 10000

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
timeit() {
  local s e
  s=$(date +%s%N); "$@" >/dev/null; e=$(date +%s%N)
  echo "scale=6; ($e - $s) / 1000000000" | bc
}
"$prog" "$folder"
ls -1 -X "$folder" >/dev/null
ours=$(for _ in $(seq "$runs"); do timeit "$prog" "$folder"; done | median)
theirs=$(for _ in $(seq "$runs"); do timeit ls -1 -X "$folder"; done | median)
echo "directory list (read, sort by extension, draw): ${ours}s (median of $runs)"
echo "ls -1 -X:                                       ${theirs}s"
echo "ratio: $(echo "scale=2; $ours / $theirs" | bc)"
