#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR [RUNS]: arc.exe and pak.exe against Debian's arc.
set -euo pipefail
exec python3 "$(dirname "$0")/compare.py" "$@"
