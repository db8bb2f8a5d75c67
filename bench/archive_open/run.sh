#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR [RUNS]: opening 100,000-member archives until their list shows.
set -euo pipefail
exec python3 "$(dirname "$0")/compare.py" "$@"
