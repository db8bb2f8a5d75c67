#!/usr/bin/env bash
# The text view against the tools a user would pick instead, side by side on the
# same cached files: opening a 1 GiB CR LF file and its first screen against
# `wc -l`, Find with no match against `grep -c -i -F` (output to a file: with
# /dev/null GNU grep stops at the first match), HOME, END and every scroll, and the
# peak resident size for 10 MB and 1 GiB.
# Usage: run.sh BUILD_DIR [DATA_DIR] [RUNS]   (build bench_view and bench_view_gen_text; Release)
set -euo pipefail
build=${1:?build directory}
data=${2:-/tmp/drvbench}  # 8.3 names: the program reaches it through its DOS drive C:
runs=${3:-5}
prog="$build/bench/bench_view"
gen="$build/bench/bench_view_gen_text"
[ -x "$prog" ] && [ -x "$gen" ] || { echo "build bench_view and bench_view_gen_text first" >&2; exit 1; }
mkdir -p "$data"
big="$data/big.txt" small="$data/10m.txt"
[ -s "$big" ] || "$gen" "$big" 1G 42 crlf
[ -s "$small" ] || "$gen" "$small" 10M 7 crlf

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
seconds() { local s e; s=$(date +%s.%N); "$@" > /dev/null; e=$(date +%s.%N); echo "$e - $s" | bc -l; }

cat "$big" > /dev/null
wc_s=$(for i in $(seq "$runs"); do seconds wc -l "$big"; done | median)
grep_s=$(for i in $(seq "$runs"); do
  s=$(date +%s.%N); grep -c -i -F qzxjvkwqp "$big" > "$data/grep.out" || true; e=$(date +%s.%N)
  echo "$e - $s" | bc -l; done | median)
out="$data/bench.out"
: > "$out"
for i in $(seq "$runs"); do "$prog" "$big" 2000 >> "$out"; done
pick() { grep "^$1 " "$out" | awk '{print $2}' | median; }
open_ms=$(pick open_first_screen_ms)
find_ms=$(pick find_no_match_ms)
echo "1 GiB CR LF file, $(grep -m1 '^lines ' "$out" | awk '{print $2}') lines, medians of $runs runs"
printf "open + first screen  %8.1f ms   wc -l        %8.1f ms   ratio %.2f (goal <= 1.3)\n" \
  "$open_ms" "$(echo "$wc_s * 1000" | bc -l)" "$(echo "$open_ms / ($wc_s * 1000)" | bc -l)"
printf "find, no match       %8.1f ms   grep -c -i -F %7.1f ms   ratio %.2f (goal <= 2)\n" \
  "$find_ms" "$(echo "$grep_s * 1000" | bc -l)" "$(echo "$find_ms / ($grep_s * 1000)" | bc -l)"
for k in home end down pgdn up pgup; do
  printf "%-20s max %7.3f ms  p99 %7.3f ms (goal < 5; slowest of all runs)\n" "$k" \
    "$(grep "^${k}_max_ms " "$out" | awk '{print $2}' | sort -n | tail -1)" \
    "$(grep "^${k}_p99_ms " "$out" | awk '{print $2}' | sort -n | tail -1)"
done
printf "peak RSS 1 GiB       %8s KB\n" "$(pick peak_rss_kb)"
printf "peak RSS 10 MB       %8s KB\n" "$("$prog" "$small" 2000 | grep '^peak_rss_kb' | awk '{print $2}')"
