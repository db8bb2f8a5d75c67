#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR [RUNS]: the directory list's copy (F8) against cp -a.
set -euo pipefail
exec python3 "$(dirname "$0")/compare.py" "$@"
