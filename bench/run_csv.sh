#!/usr/bin/env bash
# Times "anvel --csv" on long-format CSV studies of the same subjects as
# make_study's .RPT study: one row per cell, ROWS rows per cell (default 5),
# one row per cell shuffled, and with SHUFFLE_ROWS=1 also ROWS rows per cell
# shuffled. Runs anvel on the .RPT, and the bare reading baseline and
# anvel --csv on each CSV, alternately RUNS times (default 3), and prints
# each input's median wall time, largest peak memory and ratios to the .RPT
# run and to its baseline. Then compares every CSV run's backup numbers
# with the .RPT run's (bench/compare_backups.py, relative tolerance TOL,
# default 1e-9).
# Usage: bench/run_csv.sh [SUBJECTS]   (default 1000002)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-3}
rows=${ROWS:-5}
tolerance=${TOL:-1e-9}
n=${1:-1000002}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j 2 --target anvel make_study make_csv_study baseline >/dev/null
mkdir -p build/bench
base=build/bench/study_$n
[ -f "$base.RPT" ] || build/bench/make_study "$n" "$base"
# name:rows:option
studies=("csv1_$n:1:" "csv${rows}_$n:$rows:" "csv1s_$n:1:--shuffle")
[ "${SHUFFLE_ROWS:-0}" = 1 ] && studies+=("csv${rows}s_$n:$rows:--shuffle")
for study in "${studies[@]}"; do
  IFS=: read -r name r option <<< "$study"
  [ -f "build/bench/$name.csv" ] || build/bench/make_csv_study "$n" "build/bench/$name" "$r" $option
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Appends "seconds kilobytes" of one run to $tmp/$1.
timed() {
  local key=$1
  shift
  /usr/bin/time -f '%e %M' -o "$tmp/t" "$@" >/dev/null
  cat "$tmp/t" >> "$tmp/$key"
}
csv_columns=(--subject subject --dv rt,errors --between group --within angle,block)
for ((i = 0; i < runs; i++)); do
  timed rpt_base build/bench/baseline "$base.RPT"
  timed rpt build/bin/anvel "$base.RPT" "$base.LGF" "$base" -trisk
  for study in "${studies[@]}"; do
    name=${study%%:*}
    timed "${name}_base" build/bench/baseline --csv "build/bench/$name.csv"
    timed "$name" build/bin/anvel --csv "build/bench/$name.csv" "${csv_columns[@]}" \
      "build/bench/$name" -trisk
  done
done
median() { awk '{print $1}' "$1" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
peak_mb() { awk '$2 > m {m = $2} END {printf "%.1f", m / 1024}' "$1"; }
mb() { awk "BEGIN{printf \"%.0f\", $(stat -c %s "$1") / 1e6}"; }
ratio() { awk "BEGIN{ if ($2 > 0) printf \"%.1f\", $1 / $2; else print \"-\" }"; }
rpt_s=$(median "$tmp/rpt")
printf '%-14s %6s %10s %8s %8s %8s %7s %8s %8s\n' input rows/cell rows file_MB wall_s peak_MB /rpt base_s /base
printf '%-14s %6s %10s %8s %8s %8s %7s %8s %8s\n' "study_$n.RPT" - "$((n * 12))" \
  "$(mb "$base.RPT")" "$rpt_s" "$(peak_mb "$tmp/rpt")" 1.0 \
  "$(median "$tmp/rpt_base")" "$(ratio "$rpt_s" "$(median "$tmp/rpt_base")")"
for study in "${studies[@]}"; do
  IFS=: read -r name r option <<< "$study"
  s=$(median "$tmp/$name")
  b=$(median "$tmp/${name}_base")
  printf '%-14s %6s %10s %8s %8s %8s %7s %8s %8s\n' "$name.csv" "$r${option:+ shuf}" \
    "$((n * 12 * r))" "$(mb "build/bench/$name.csv")" "$s" \
    "$(peak_mb "$tmp/$name")" "$(ratio "$s" "$rpt_s")" "$b" "$(ratio "$s" "$b")"
done
status=0
for study in "${studies[@]}"; do
  name=${study%%:*}
  printf '%s backup against the .RPT run: ' "$name"
  bench/compare_backups.py "$base.FBK" "build/bench/$name.FBK" "$tolerance" || status=1
done
exit $status
