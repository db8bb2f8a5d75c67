#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR [RUNS]: start-up, opening in a large folder, idle wake-ups.
set -euo pipefail
exec python3 "$(dirname "$0")/compare.py" "$@"
