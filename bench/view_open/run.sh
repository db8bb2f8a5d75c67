#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR [RUNS]: the first screen of large and compressed files.
set -euo pipefail
exec python3 "$(dirname "$0")/compare.py" "$@"
