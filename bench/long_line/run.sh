#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR [RUNS]: the text view on a file of one 200 MB line.
set -euo pipefail
exec python3 "$(dirname "$0")/compare.py" "$@"
