#!/bin/sh
# dBASE tools on 1,000,000-record tables, whole processes, each case interleaved with
# its peer, medians of 9. Prints case<TAB>ours<TAB>peer<TAB>ratio (seconds; ratio =
# ours / peer).
#   end_vfp:    open a Visual FoxPro table with memo file and show the last record
#               (END), against the same on a dBASE III table of as many records
#   pack:       pack with DBFPackBackup=1 (backup included), against cp of the table
#   print:      print through a one-group filter, against python3-dbfread selecting
#               and writing the same records
# Usage: bench/dbase/run.sh BUILD_DIR [RECORDS]   (data goes to a temporary folder)
set -e
here=$(dirname "$0")
build=${1:?build directory}
records=${2:-1000000}
runs=9
bench="$build/bench/drover_dbase_bench"
[ -x "$bench" ] || bench=$(find "$build" -name drover_dbase_bench -type f | head -1)
work=$(mktemp -d /tmp/drover-dbase-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 "$here/gen_table.py" "$work/master.dbf" "$records"
/usr/bin/python3 "$here/gen_vfp_table.py" "$work/fox.dbf" "$records"
printf 'EVALEXP: ("@STATE" = "CA")\r\n@NAME                @CITY           @PRICE\r\n' > "$work/master.frm"

now() { date +%s.%N; }
# Seconds one command takes as a whole process.
timed() { a=$(now); "$@" > /dev/null 2>&1; b=$(now); echo "$b - $a" | bc; }
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
report() {  # case, file of "ours peer" lines
  o=$(cut -d' ' -f1 "$2" | median); p=$(cut -d' ' -f2 "$2" | median)
  printf '%s\t%s\t%s\t%s\n' "$1" "$o" "$p" "$(echo "scale=2; $o / $p" | bc)"
}

: > "$work/end"
for i in $(seq $runs); do
  o=$(timed "$bench" end "$work" FOX.DBF)
  p=$(timed "$bench" end "$work" MASTER.DBF)
  echo "$o $p" >> "$work/end"
done

: > "$work/pack"
for i in $(seq $runs); do
  cp "$work/master.dbf" "$work/sales.dbf"; sync
  o=$(timed "$bench" pack "$work" SALES.DBF 1)
  rm -f "$work/copy.dbf"; sync
  p=$(timed cp "$work/master.dbf" "$work/copy.dbf")
  echo "$o $p" >> "$work/pack"
done

: > "$work/print"
cp "$work/master.dbf" "$work/sales.dbf"
for i in $(seq $runs); do
  o=$(timed "$bench" print "$work" SALES.DBF MASTER.FRM SALES.RPT)
  p=$(timed /usr/bin/python3 "$here/select_dbfread.py" "$work/sales.dbf" "$work/py.txt")
  echo "$o $p" >> "$work/print"
done

report end_vfp "$work/end"
report pack "$work/pack"
report print "$work/print"
