#!/bin/sh
# bench/image_process/run.sh BUILD-DIR: generates the picture once (in $TMPDIR) and compares.
set -e
build=$(cd "${1:-build}" && pwd)
data=${TMPDIR:-/tmp}/imageprocess-data
mkdir -p "$data"
[ -f "$data/base.tga" ] || "$build/bench/image_process_bench" generate "$data"
python3 "$(dirname "$0")/compare.py" "$build/bench/image_process_bench" "$data" "${RUNS:-9}"
