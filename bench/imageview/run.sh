#!/bin/sh
# bench/imageview/run.sh BUILD-DIR: generates the picture once (in $TMPDIR) and compares.
set -e
build=$(cd "${1:-build}" && pwd)
data=${TMPDIR:-/tmp}/imageviewbench-data
mkdir -p "$data"
[ -f "$data/base.tga" ] || "$build/bench/imageview_bench" generate "$data"
python3 "$(dirname "$0")/compare.py" "$build/bench/imageview_bench" "$data" "${RUNS:-9}"
