#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR [RUNS]: the text view: opening and Find in a 10 MB file.
set -euo pipefail
exec python3 "$(dirname "$0")/compare.py" "$@"
