#!/bin/sh
# Pack and print of a 1,000,000-record table against cp and a python3-dbfread script.
# Usage: bench/dbase/run.sh BUILD_DIR [RECORDS]   (data goes to a temporary folder)
set -e
here=$(dirname "$0")
build=${1:?build directory}
records=${2:-1000000}
bench="$build/bench/drover_dbase_bench"
[ -x "$bench" ] || bench=$(find "$build" -name drover_dbase_bench -type f | head -1)
work=$(mktemp -d /tmp/drover-dbase-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 "$here/gen_table.py" "$work/master.dbf" "$records"
ls -l "$work/master.dbf"
now() { date +%s.%N; }
best() { sort -n | head -1; }

echo "== pack (DBFPackBackup=1, backup included) vs cp, best of 7"
# cp: the whole process. pack: the call as the user waits for it, and the whole
# process (which also waits for the old table's blocks to be freed).
cpt=$(for i in 1 2 3 4 5 6 7; do
  rm -f "$work/copy.dbf"; sync
  a=$(now); cp "$work/master.dbf" "$work/copy.dbf"; b=$(now)
  echo "$b - $a" | bc
done | best)
packs=$(for i in 1 2 3 4 5 6 7; do
  cp "$work/master.dbf" "$work/sales.dbf"; sync
  a=$(now); t=$("$bench" pack "$work" SALES.DBF 1 | awk '{print $2}'); b=$(now)
  echo "$t $(echo "$b - $a" | bc)"
done | sort -n | head -1)
packt=${packs% *}; procs=${packs#* }
echo "cp            $cpt s"
echo "pack (call)   $packt s  ratio $(echo "scale=2; $packt / $cpt" | bc)"
echo "pack (process) $procs s  ratio $(echo "scale=2; $procs / $cpt" | bc)"
ls -l "$work/sales.dbf"

echo "== print through a one-group filter vs python3-dbfread selecting the same records"
printf 'EVALEXP: ("@STATE" = "CA")\r\n@NAME                @CITY           @PRICE\r\n' > "$work/master.frm"
cp "$work/master.dbf" "$work/sales.dbf"
prt=$(for i in 1 2 3; do
  a=$(now); "$bench" print "$work" SALES.DBF MASTER.FRM SALES.RPT > /dev/null; b=$(now)
  echo "$b - $a" | bc
done | best)
a=$(now); /usr/bin/python3 "$here/select_dbfread.py" "$work/sales.dbf" "$work/py.txt" > "$work/py.count"; b=$(now)
pyt=$(echo "$b - $a" | bc)
echo "print (process) $prt s"
echo "dbfread script  $pyt s  speed-up $(echo "scale=1; $pyt / $prt" | bc)x"
echo "records selected: python $(cat "$work/py.count"), drover $(($(wc -l < "$work/sales.rpt") - 2))"
