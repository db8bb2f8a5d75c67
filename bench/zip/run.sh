#!/bin/sh
# bench/zip/run.sh BUILD-DIR: generates the data once (in $TMPDIR) and compares.
set -e
build=${1:-build}
data=${TMPDIR:-/tmp}/zipbench-data
[ -d "$data/small" ] || python3 "$(dirname "$0")/generate.py" "$data"
python3 "$(dirname "$0")/compare.py" "$build/bin" "$data" "${RUNS:-5}"
