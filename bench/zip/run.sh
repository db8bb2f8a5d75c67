#!/bin/sh
# bench/zip/run.sh BUILD-DIR: the ZIP programs against Info-ZIP. Generates the data once
# (in $TMPDIR), then prints rows "case<TAB>ours<TAB>peer<TAB>ratio" for run-all.sh:
# create, list, extract one and delete on the small-files and large-files sets, and
# extract one and list on archives of 10 to 100,000 members, time and peak memory.
set -e
build=${1:-build}
here=$(dirname "$0")
data=${TMPDIR:-/tmp}/zipbench-data
[ -d "$data/small" ] || python3 "$here/generate.py" "$data" >&2
runs=${RUNS:-9}
python3 "$here/compare.py" "$build/bin" "$data" "$runs" |
  awk 'NF == 5 && $5 ~ /^[0-9.]+$/ { printf "%s %s (ms)\t%s\t%s\t%s\n", $1, $2, $3, $4, $5; next } { print > "/dev/stderr" }'
python3 "$here/members.py" "$build/bin" "$runs" |
  awk 'NF == 5 && $5 ~ /^[0-9.]+$/ { printf "%s (%s)\t%s\t%s\t%s\n", $1, $2, $3, $4, $5; next } { print > "/dev/stderr" }'
