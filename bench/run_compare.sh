#!/usr/bin/env bash
# Times the follow-up tests: anvel on a generated study as it is, with +C
# (every follow-up test, multivariate error) and with +C --error pooled,
# alternately RUNS times, and prints the median wall times, the ratio of
# each to the plain run and the peak memory of the +C runs. The follow-up
# tests read only the summary's sums, so their cost does not grow with the
# subjects.
# Usage: bench/run_compare.sh [SUBJECTS] (default 1000002; RUNS=5 by
# default; BUILD names the build folder, build by default).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-5}
build=${BUILD:-build}
n=${1:-1000002}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 2 --target anvel make_study >/dev/null
mkdir -p "$build/bench"
base=$build/bench/study_$n
[ -f "$base.RPT" ] || "$build/bench/make_study" "$n" "$base"
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
ratio() { awk "BEGIN{ if ($2 > 0) printf \"%.3f\", $1 / $2; else print \"-\" }"; }
: > /tmp/cmp_plain.$$; : > /tmp/cmp_c.$$; : > /tmp/cmp_pooled.$$; peak=0
for ((i = 0; i < runs; i++)); do
  /usr/bin/time -f '%e' -o /tmp/cmp_t.$$ "$build/bin/anvel" "$base.RPT" "$base.LGF" "$base" -trisk
  cat /tmp/cmp_t.$$ >> /tmp/cmp_plain.$$
  /usr/bin/time -f '%e %M' -o /tmp/cmp_t.$$ "$build/bin/anvel" "$base.RPT" "$base.LGF" "$base" -trisk +C
  read -r secs kb < /tmp/cmp_t.$$
  echo "$secs" >> /tmp/cmp_c.$$
  [ "$kb" -gt "$peak" ] && peak=$kb
  /usr/bin/time -f '%e' -o /tmp/cmp_t.$$ "$build/bin/anvel" "$base.RPT" "$base.LGF" "$base" -trisk +C --error pooled
  cat /tmp/cmp_t.$$ >> /tmp/cmp_pooled.$$
done
p=$(median < /tmp/cmp_plain.$$); c=$(median < /tmp/cmp_c.$$); q=$(median < /tmp/cmp_pooled.$$)
printf '%10s %8s %8s %8s %12s %8s %14s %10s\n' subjects plain_s C_s C_ratio C_pooled_s p_ratio C_peak_MB comparisons
printf '%10s %8s %8s %8s %12s %8s %14s %10s\n' "$n" "$p" "$c" "$(ratio "$c" "$p")" "$q" "$(ratio "$q" "$p")" "$(( peak / 1024 ))" "$(( $(wc -l < "$base.comparisons.csv") - 1 ))"
rm -f /tmp/cmp_plain.$$ /tmp/cmp_c.$$ /tmp/cmp_pooled.$$ /tmp/cmp_t.$$
