#!/usr/bin/env bash
# Times anvel against the bare reading baseline on generated studies.
# For each size: writes the study once, then runs baseline, anvel and
# baseline --short alternately RUNS times and prints the median wall times,
# anvel's ratio to each baseline and anvel's peak memory.
# Usage: bench/run.sh [SUBJECTS ...]
# (default 10002 100002 1000002; RUNS=5 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-5}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j 2 --target anvel make_study baseline >/dev/null
mkdir -p build/bench
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10002 100002 1000002)
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
printf '%10s %8s %11s %8s %6s %12s %12s %14s\n' subjects file_MB baseline_s anvel_s ratio short_base_s short_ratio anvel_peak_MB
for n in "${sizes[@]}"; do
  base=build/bench/study_$n
  [ -f "$base.RPT" ] || build/bench/make_study "$n" "$base"
  size=$(( $(stat -c %s "$base.RPT") / 1000000 ))
  : > /tmp/bench_base.$$; : > /tmp/bench_anvel.$$; : > /tmp/bench_short.$$; peak=0
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f '%e' -o /tmp/bench_t.$$ build/bench/baseline "$base.RPT" >/dev/null
    cat /tmp/bench_t.$$ >> /tmp/bench_base.$$
    /usr/bin/time -f '%e %M' -o /tmp/bench_t.$$ build/bin/anvel "$base.RPT" "$base.LGF" "$base" -trisk
    read -r secs kb < /tmp/bench_t.$$
    echo "$secs" >> /tmp/bench_anvel.$$
    [ "$kb" -gt "$peak" ] && peak=$kb
    /usr/bin/time -f '%e' -o /tmp/bench_t.$$ build/bench/baseline --short "$base.RPT" >/dev/null
    cat /tmp/bench_t.$$ >> /tmp/bench_short.$$
  done
  b=$(median < /tmp/bench_base.$$); a=$(median < /tmp/bench_anvel.$$); s=$(median < /tmp/bench_short.$$)
  ratio() { awk "BEGIN{ if ($2 > 0) printf \"%.2f\", $1 / $2; else print \"-\" }"; }
  printf '%10s %8s %11s %8s %6s %12s %12s %14s\n' "$n" "$size" "$b" "$a" "$(ratio "$a" "$b")" "$s" "$(ratio "$a" "$s")" "$(( peak / 1024 ))"
done
rm -f /tmp/bench_base.$$ /tmp/bench_anvel.$$ /tmp/bench_short.$$ /tmp/bench_t.$$
