#!/usr/bin/env bash
# Builds DeskROVER and starts DROVER in this terminal (arguments go to drover). Each
# step prints one line; the compiler's output goes to build/setup.log, shown only when
# a step fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
log="$top/build/setup.log"
mkdir -p "$top/build"
: > "$log"
step() {
  local what=$1
  shift
  printf '%s\n' "$what"
  if ! "$@" >>"$log" 2>&1; then
    echo "failed: $what (the last lines of $log follow)" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
}
step "Checking the packages the build needs..." bash "$top/scripts/install-deps.sh" build
step "Configuring the build..." cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release -DDROVER_TESTS=OFF
step "Building DeskROVER (a few minutes the first time)..." cmake --build "$top/build" -j"$(nproc)"
echo "Starting drover."
exec "$top/build/bin/drover" "$@"
