#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR [RUNS]: the archive browser on large ZIP files.
set -euo pipefail
exec python3 "$(dirname "$0")/compare.py" "$@"
