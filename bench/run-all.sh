#!/usr/bin/env bash
# Runs every benchmark against the programs of one build and prints one table.
# Usage: bench/run-all.sh [BUILD_DIR] [NAME ...]   (default build; NAMEs pick folders)
# Each bench/<name>/run.sh takes the build directory (absolute) and prints rows
# "case<TAB>ours<TAB>peer<TAB>ratio" (other lines are its notes). A benchmark that
# exits non-zero or prints no row has failed to run, and so has this script.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build_arg=${1:-build}
[ $# -gt 0 ] && shift
build=$(cd "$build_arg" 2>/dev/null && pwd) || { echo "no build directory: $build_arg" >&2; exit 2; }
[ -x "$build/bin/drover" ] || { echo "no programs in $build/bin: build first" >&2; exit 2; }

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for run in "$here"/*/run.sh; do names+=("$(basename "$(dirname "$run")")"); done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=()
for name in "${names[@]}"; do
  run="$here/$name/run.sh"
  if [ ! -f "$run" ]; then
    failed+=("$name (no run.sh)")
    continue
  fi
  echo "running $name ..." >&2
  bash "$run" "$build" > "$work/$name.out" 2> "$work/$name.err"
  rc=$?
  awk -F'\t' -v n="$name" 'NF == 4 { print n "\t" $0 }' "$work/$name.out" > "$work/$name.rows"
  if [ $rc -ne 0 ] || [ ! -s "$work/$name.rows" ]; then
    failed+=("$name (exit $rc)")
    tail -n 5 "$work/$name.err" | sed "s/^/  $name: /" >&2
  fi
  cat "$work/$name.rows" >> "$work/all.rows"
done

printf '%-10s %-62s %12s %12s %7s\n' bench case ours peer ratio
if [ -s "$work/all.rows" ]; then
  while IFS=$'\t' read -r bench case ours peer ratio; do
    printf '%-10s %-62s %12s %12s %7s\n' "$bench" "$case" "$ours" "$peer" "$ratio"
  done < "$work/all.rows"
fi
if [ ${#failed[@]} -gt 0 ]; then
  printf 'failed to run: %s\n' "${failed[@]}" >&2
  exit 1
fi
