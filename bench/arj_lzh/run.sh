#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR [RUNS]: arj.exe and lha.exe against Debian's arj and lhasa.
set -euo pipefail
exec python3 "$(dirname "$0")/compare.py" "$@"
