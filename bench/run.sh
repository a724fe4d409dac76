#!/usr/bin/env bash
# Times anvel on generated studies of growing size and reports wall time and
# peak memory. Usage: bench/run.sh [SUBJECTS ...]   (default 100002 1000002)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j 2 --target anvel make_study >/dev/null
mkdir -p build/bench
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100002 1000002)
printf '%10s %12s %10s %14s\n' subjects file_MB seconds peak_RSS_MB
for n in "${sizes[@]}"; do
  base=build/bench/study_$n
  [ -f "$base.RPT" ] || build/bench/make_study "$n" "$base"
  size=$(( $(stat -c %s "$base.RPT") / 1000000 ))
  best=""
  peak=""
  for run in 1 2 3; do
    out=$( { /usr/bin/time -f '%e %M' build/bin/anvel "$base.RPT" "$base.LGF" "$base" -trisk >/dev/null; } 2>&1 | tail -1)
    secs=${out% *}; kb=${out#* }
    if [ -z "$best" ] || awk "BEGIN{exit !($secs < $best)}"; then best=$secs; fi
    peak=$kb
  done
  printf '%10s %12s %10s %14s\n' "$n" "$size" "$best" "$(( peak / 1024 ))"
done
