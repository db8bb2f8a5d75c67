#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR [RUNS]: 7z, tar and ARC work against 7z, tar and arc.
set -euo pipefail
exec python3 "$(dirname "$0")/compare.py" "$@"
