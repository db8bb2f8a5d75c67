#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR [RUNS]: the directory list of large folders against ls -1 -X.
set -euo pipefail
exec python3 "$(dirname "$0")/compare.py" "$@"
