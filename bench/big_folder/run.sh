#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR [RUNS]: a long-named file opened in a folder of 100,000 entries.
set -euo pipefail
exec python3 "$(dirname "$0")/compare.py" "$@"
