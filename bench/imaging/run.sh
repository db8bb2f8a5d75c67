#!/bin/sh
# bench/imaging/run.sh BUILD-DIR: generates the picture once (in $TMPDIR) and compares.
set -e
build=$(cd "${1:-build}" && pwd)
data=${TMPDIR:-/tmp}/imagingbench-data
mkdir -p "$data"
[ -f "$data/base.tga" ] || "$build/bench/imaging_bench" generate "$data"
python3 "$(dirname "$0")/compare.py" "$build/bench/imaging_bench" "$data" "${RUNS:-9}"
