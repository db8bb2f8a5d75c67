#!/bin/sh
# bench/anyarc_write/run.sh BUILD-DIR: anyarc.exe writing modern archives against the
# standard tools at the same level: a tar.gz of 10,000 files against tar czf, and a 7z
# against 7z a. Prints rows "case<TAB>ours<TAB>peer<TAB>ratio" for run-all.sh.
set -e
exec python3 "$(dirname "$0")/compare.py" "${1:-build}/bin" "${RUNS:-5}"
