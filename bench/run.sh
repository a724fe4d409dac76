#!/usr/bin/env bash
# Times anvel against the bare reading baseline on generated studies.
# For each size: writes the study once, then runs baseline, anvel and
# baseline --short alternately RUNS times and prints the median wall times,
# anvel's ratio to each baseline and anvel's peak memory. Then, on the same
# subjects stored group by group with a "* Group sizes:" block, anvel and
# anvel -UNEQUAL side by side: their median wall times and the ratio.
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
printf '%10s %8s %11s %8s %6s %12s %12s %14s %10s %10s %8s\n' subjects file_MB baseline_s anvel_s ratio short_base_s short_ratio anvel_peak_MB grouped_s unequal_s u_ratio
for n in "${sizes[@]}"; do
  base=build/bench/study_$n
  [ -f "$base.RPT" ] || build/bench/make_study "$n" "$base"
  grouped=build/bench/grouped_$n
  [ -f "$grouped.RPT" ] || build/bench/make_study "$n" "$grouped" --grouped
  size=$(( $(stat -c %s "$base.RPT") / 1000000 ))
  : > /tmp/bench_base.$$; : > /tmp/bench_anvel.$$; : > /tmp/bench_short.$$; peak=0
  : > /tmp/bench_grouped.$$; : > /tmp/bench_unequal.$$
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f '%e' -o /tmp/bench_t.$$ build/bench/baseline "$base.RPT" >/dev/null
    cat /tmp/bench_t.$$ >> /tmp/bench_base.$$
    /usr/bin/time -f '%e %M' -o /tmp/bench_t.$$ build/bin/anvel "$base.RPT" "$base.LGF" "$base" -trisk
    read -r secs kb < /tmp/bench_t.$$
    echo "$secs" >> /tmp/bench_anvel.$$
    [ "$kb" -gt "$peak" ] && peak=$kb
    /usr/bin/time -f '%e' -o /tmp/bench_t.$$ build/bench/baseline --short "$base.RPT" >/dev/null
    cat /tmp/bench_t.$$ >> /tmp/bench_short.$$
    /usr/bin/time -f '%e' -o /tmp/bench_t.$$ build/bin/anvel "$grouped.RPT" "$grouped.LGF" "$grouped" -trisk
    cat /tmp/bench_t.$$ >> /tmp/bench_grouped.$$
    /usr/bin/time -f '%e' -o /tmp/bench_t.$$ build/bin/anvel "$grouped.RPT" "$grouped.LGF" "$grouped" -trisk -UNEQUAL
    cat /tmp/bench_t.$$ >> /tmp/bench_unequal.$$
  done
  b=$(median < /tmp/bench_base.$$); a=$(median < /tmp/bench_anvel.$$); s=$(median < /tmp/bench_short.$$)
  g=$(median < /tmp/bench_grouped.$$); u=$(median < /tmp/bench_unequal.$$)
  ratio() { awk "BEGIN{ if ($2 > 0) printf \"%.2f\", $1 / $2; else print \"-\" }"; }
  printf '%10s %8s %11s %8s %6s %12s %12s %14s %10s %10s %8s\n' "$n" "$size" "$b" "$a" "$(ratio "$a" "$b")" "$s" "$(ratio "$a" "$s")" "$(( peak / 1024 ))" "$g" "$u" "$(ratio "$u" "$g")"
done
rm -f /tmp/bench_base.$$ /tmp/bench_anvel.$$ /tmp/bench_short.$$ /tmp/bench_t.$$ /tmp/bench_grouped.$$ /tmp/bench_unequal.$$
