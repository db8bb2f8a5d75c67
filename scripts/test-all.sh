#!/usr/bin/env bash
# Builds everything and runs every test: unit, screen, fuzz-corpus replay and
# end-to-end tests, then the unit and screen tests again under ASan and UBSan.
# Under CI=true a skipped test fails the run: CI has every peer tool installed, so a
# skip there means a check did not run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$top/scripts/install-deps.sh" test

# ctest in a build folder; its result, and under CI=true a failure when any test was
# skipped, naming them.
run_ctest() {
  local dir=$1 log rc=0
  shift
  log=$(mktemp)
  (cd "$dir" && ctest "$@") 2>&1 | tee "$log" || rc=$?
  if [ "${CI:-}" = true ]; then
    local skipped
    skipped=$(grep -E '^[[:space:]]*[0-9]+ - .* \((Skipped|Disabled)\)[[:space:]]*$' "$log" || true)
    if [ -n "$skipped" ]; then
      echo "CI: these tests were skipped (a peer tool or file is missing on this machine):" >&2
      echo "$skipped" >&2
      [ "$rc" -ne 0 ] || rc=1
    fi
  fi
  rm -f "$log"
  return "$rc"
}

cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build" -j"$jobs"
run_ctest "$top/build" --output-on-failure -j"$jobs"

cmake -S "$top" -B "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DDROVER_SANITIZE=ON >/dev/null
cmake --build "$top/build-asan" -j"$jobs"
ASAN_OPTIONS=detect_leaks=0 run_ctest "$top/build-asan" --output-on-failure -j"$jobs" -LE e2e
