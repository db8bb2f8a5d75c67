#!/usr/bin/env bash
# Opening a ZIP of 10,000 members until its list is drawn, against `unzip -v` of it;
# retrieving and showing one member, against `unzip -p` of that member.
# Usage: compare.sh BUILD_DIR [FOLDER] [RUNS]
set -euo pipefail
build=${1:?build directory}
folder=${2:-/tmp/drover-bench-archive}
runs=${3:-9}
here=$(cd "$(dirname "$0")" && pwd)
prog="$build/bench/bench_archive_browse"
[ -x "$prog" ] || { echo "build the bench_archive_browse target first" >&2; exit 1; }
mkdir -p "$folder"
[ -f "$folder/big.zip" ] || python3 "$here/generate.py" "$folder" >/dev/null

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
timeit() {
  local s e
  s=$(date +%s%N); "$@" >/dev/null; e=$(date +%s%N)
  echo "scale=6; ($e - $s) / 1000000000" | bc
}
"$prog" "$folder" >/dev/null
out=$(for _ in $(seq "$runs"); do "$prog" "$folder"; done)
open=$(echo "$out" | awk '$1 == "open" {print $2}' | median)
retrieve=$(echo "$out" | awk '$1 == "retrieve" {print $2}' | median)
# the first member in the list's order (FileSort 2: by extension, then name)
member=$(unzip -Z1 "$folder/big.zip" | grep -v "/$" | sort | sed -n 1p)
uv=$(for _ in $(seq "$runs"); do timeit unzip -v "$folder/big.zip"; done | median)
up=$(for _ in $(seq "$runs"); do timeit unzip -p "$folder/big.zip" "$member"; done | median)
echo "open until the list is drawn:  ${open}s   unzip -v: ${uv}s   ratio $(echo "scale=2; $open / $uv" | bc)"
echo "retrieve and show one member:  ${retrieve}s   unzip -p: ${up}s   ratio $(echo "scale=2; $retrieve / $up" | bc)"
