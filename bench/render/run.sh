#!/usr/bin/env bash
# Renderer cost per frame: bytes sent and microseconds for a full-screen change, a
# one-cell change, a row-25 message and an unchanged screen, each against the full
# repaint (clear and send every cell) that a renderer without a shadow copy sends.
# Prints rows "case<TAB>ours<TAB>repaint<TAB>ratio"; the program's table goes to stderr.
# Usage: run.sh BUILD_DIR [FRAMES]   (build the bench_render target first; Release)
set -euo pipefail
build=${1:?build directory}
prog="$build/bench/bench_render"
[ -x "$prog" ] || { echo "build the bench_render target first" >&2; exit 1; }
out=$("$prog" "${2:-2000}")
printf '%s\n' "$out" >&2
printf '%s\n' "$out" | awk 'NR > 1 && $NF ~ /%$/ && NF >= 6 {
  name = $1; for (i = 2; i <= NF - 5; i++) name = name " " $i
  printf "%s, bytes (vs full repaint)\t%d\t%d\t%.2f\n", name, $(NF-4), $(NF-2), $(NF-2) ? $(NF-4) / $(NF-2) : 0
  printf "%s, time (vs full repaint)\t%.2fus\t%.2fus\t%.2f\n", name, $(NF-3), $(NF-1), $(NF-3) / $(NF-1)
}'
