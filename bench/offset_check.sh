#!/usr/bin/env bash
# Checks on a large generated study that a common offset changes nothing but
# the cell means and the Mean's mean square. Writes the study once, then for
# each multiple K a copy with K times each DV's within-cell spread added to
# every value (RT spread 65, Errors spread 1.8, as bench/make_study draws
# them), runs anvel on both and prints, per multiple, the largest relative
# difference of the other mean squares and of the p values and epsilons, and
# the largest difference of a cell mean less the offset, in spreads.
# Usage: bench/offset_check.sh [SUBJECTS] (default 1000002; MULTIPLES="1e3 1e8"
# by default; ANVEL names another build of anvel to check).
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-1000002}
multiples=${MULTIPLES:-1e3 1e8}
anvel=${ANVEL:-build/bin/anvel}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j 2 --target anvel make_study >/dev/null
mkdir -p build/bench
base=build/bench/study_$n
[ -f "$base.RPT" ] || build/bench/make_study "$n" "$base"
"$anvel" "$base.RPT" "$base.LGF" build/bench/offset_plain -trisk >/dev/null
printf '%8s %14s %14s %16s\n' multiple ms_rel_diff p_eps_rel_diff mean_diff_spreads
for k in $multiples; do
  shifted=build/bench/offset_$k
  awk -v k="$k" 'NR <= 2 { print; next } { printf " %.2f %.3f\r\n", $1 + k * 65, $2 + k * 1.8 }' \
    "$base.RPT" > "$shifted.RPT"
  cp "$base.LGF" "$shifted.LGF"
  "$anvel" "$shifted.RPT" "$shifted.LGF" "$shifted" -trisk >/dev/null
  # The backup ends with one block per DV: the cell means, the mean squares
  # (the Mean's first) and a line of p, G-G p and epsilon per source (the
  # Mean's first); the counts line gives the sizes.
  awk -v k="$k" '
    function rel(a, b) { return a == b ? 0 : (a > b ? a - b : b - a) / ((a < 0 ? -a : a) > (b < 0 ? -b : b) ? (a < 0 ? -a : a) : (b < 0 ? -b : b)) }
    FNR == 1 { file++; counts = 0; line = 0 }
    /^\*/ { next }
    counts == 0 { effects = $1; sources = $3; cells = $4; dvs = $7; counts = 1; next }
    { text[file, ++line] = $0; total[file] = line }
    END {
      block = cells + effects + sources
      for (d = 0; d < dvs; d++) {
        spread = d == 0 ? 65 : 1.8
        for (i = 1; i <= block; i++) {
          split(text[1, total[1] - (dvs - d) * block + i], a, " ")
          split(text[2, total[2] - (dvs - d) * block + i], b, " ")
          if (i <= cells) {
            diff = b[1] - k * spread - a[1]; if (diff < 0) diff = -diff
            if (diff / spread > worst_mean) worst_mean = diff / spread
          } else if (i <= cells + effects) {
            if (i > cells + 1 && rel(a[1], b[1]) > worst_ms) worst_ms = rel(a[1], b[1])
          } else if (i > cells + effects + 1) {
            for (j = 1; j <= 3; j++) if (rel(a[j], b[j]) > worst_p) worst_p = rel(a[j], b[j])
          }
        }
      }
      printf "%8s %14.2e %14.2e %16.2e\n", k, worst_ms, worst_p, worst_mean
    }' build/bench/offset_plain.FBK "$shifted.FBK"
  rm -f "$shifted.RPT" "$shifted.LGF" "$shifted.FBK" "$shifted.FPR"
done
