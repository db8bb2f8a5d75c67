#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR [RUNS]: extracting and listing archives of many members.
set -euo pipefail
exec python3 "$(dirname "$0")/compare.py" "$@"
