#!/usr/bin/env bash
# Renderer cost per frame: bytes sent and microseconds for a full-screen change, a
# one-cell change, a row-25 message and an unchanged screen, each against the full
# repaint (clear and send every cell) that a renderer without a shadow copy sends.
# Usage: run.sh BUILD_DIR [FRAMES]   (build the bench_render target first; Release)
set -euo pipefail
build=${1:?build directory}
prog="$build/bench/bench_render"
[ -x "$prog" ] || { echo "build the bench_render target first" >&2; exit 1; }
"$prog" "${2:-2000}"
