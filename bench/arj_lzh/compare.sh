#!/bin/bash
# Compares arj.exe and lha.exe with Debian's tools on 50 files of 1 MB:
#   ARJ: create time and size against `arj a`, list and extract times against `arj`.
#   LZH: size against another tool's -lh5- (jlha from jlha-utils), list and extract
#        times against lhasa.
# Usage: compare.sh BIN_DIR [WORK_DIR]
set -euo pipefail
bin=${1:?program directory with arj.exe and lha.exe}
work=${2:-/tmp/bench-arj-lzh}
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work/data"
python3 "$here/generate.py" "$work/data"
cd "$work/data"
files=$(ls | tr "\n" " ")

# Best of three wall-clock seconds of a command.
best() {
  local b=999999
  for _ in 1 2 3; do
    local s=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    local e=$(date +%s.%N)
    b=$(echo "if ($e - $s < $b) $e - $s else $b" | bc -l)
  done
  printf "%.3f" "$b"
}
ratio() { echo "scale=3; $1 / $2" | bc -l; }
size() { stat -c %s "$1"; }
fresh() { rm -rf "$work/out" && mkdir "$work/out"; }

echo "== ARJ (50 x 1 MB) =="
t_deb=$(best sh -c "rm -f $work/deb.arj; arj a -y $work/deb.arj $files")
t_our=$(best sh -c "rm -f $work/our.arj; $bin/arj.exe a -eayjmw $work/our.arj $files")
echo "create  debian arj a: ${t_deb}s $(size $work/deb.arj) bytes"
echo "create  arj.exe a   : ${t_our}s $(size $work/our.arj) bytes"
echo "        time ratio $(ratio $t_our $t_deb) (goal <= 1.5), size ratio $(ratio $(size $work/our.arj) $(size $work/deb.arj)) (goal <= 1.10)"
arj t "$work/our.arj" >/dev/null && echo "        arj t accepts arj.exe's archive"
l_deb=$(best arj l "$work/deb.arj")
l_our=$(best "$bin/arj.exe" l "$work/deb.arj")
echo "list    arj l ${l_deb}s, arj.exe l ${l_our}s, ratio $(ratio $l_our $l_deb) (goal <= 1.5)"
cd "$work"
x_deb=$(best sh -c "rm -rf out; mkdir out; cd out; arj e -y ../deb.arj")
x_our=$(best sh -c "rm -rf out; mkdir out; $bin/arj.exe e -ay deb.arj out/")
echo "extract arj e ${x_deb}s, arj.exe e ${x_our}s, ratio $(ratio $x_our $x_deb) (goal <= 1.5)"
fresh; (cd out && "$bin/arj.exe" e -ay "$work/our.arj" >/dev/null) && diff -rq data out >/dev/null && echo "        arj.exe's archive extracts byte for byte"

echo "== LZH (50 x 1 MB) =="
cd "$work/data"
t_our=$(best sh -c "rm -f $work/our.lzh; $bin/lha.exe a /n2m1a1c1 $work/our.lzh $files")
echo "create  lha.exe a   : ${t_our}s $(size $work/our.lzh) bytes"
if command -v jlha >/dev/null; then
  t_j=$(best sh -c "rm -f $work/j.lzh; jlha a $work/j.lzh $files")
  echo "create  jlha a -lh5-: ${t_j}s $(size $work/j.lzh) bytes"
  echo "        size ratio $(ratio $(size $work/our.lzh) $(size $work/j.lzh)) (goal <= 1.10)"
else
  echo "        (jlha not installed: no -lh5- size to compare with)"
fi
lha t "$work/our.lzh" >/dev/null && echo "        lhasa accepts lha.exe's archive"
l_deb=$(best lha l "$work/our.lzh")
l_our=$(best "$bin/lha.exe" l "$work/our.lzh")
echo "list    lhasa l ${l_deb}s, lha.exe l ${l_our}s, ratio $(ratio $l_our $l_deb) (goal <= 1.5)"
cd "$work"
x_deb=$(best sh -c "rm -rf out; mkdir out; cd out; lha xq ../our.lzh")
x_our=$(best sh -c "rm -rf out; mkdir out; $bin/lha.exe e our.lzh out/")
echo "extract lhasa x ${x_deb}s, lha.exe e ${x_our}s, ratio $(ratio $x_our $x_deb) (goal <= 1.5)"
diff -rq data out >/dev/null && echo "        extracts byte for byte"
