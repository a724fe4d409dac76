#!/usr/bin/env bash
# Times a run over many features (anvel --features) against MNE-Python's
# f_mway_rm on the same data: 10^5 features of 18 subjects in a 2 x 2 and a
# 4 x 3 within-subjects design (the whole anvel process, read, tests and
# files, against MNE's call alone), then 1,000 permutations of 10^4
# features (2 x 2, 18 subjects), with anvel's peak memory. Needs Debian's
# python3-mne and the time package.
# Usage: bench/run_features.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j 2 --target anvel >/dev/null
mkdir -p build/bench
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
run_anvel() {  # FILE OUT EXTRA...: median wall seconds of 3 runs and the peak KB
  local file=$1 out=$2; shift 2
  : > /tmp/features_t.$$; local peak=0
  for i in 1 2 3; do
    /usr/bin/time -f '%e %M' -o /tmp/features_one.$$ build/bin/anvel --features "$file" \
      --subject subject --within A,B "$@" "$out" >/dev/null
    read -r secs kb < /tmp/features_one.$$
    echo "$secs" >> /tmp/features_t.$$
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  echo "$(median < /tmp/features_t.$$) $((peak / 1024))"
}
printf '%-28s %10s %10s %8s %14s\n' study anvel_s mne_s ratio anvel_peak_MB
for design in "2 2" "4 3"; do
  read -r a b <<< "$design"
  file=build/bench/features_100000_${a}x${b}.csv
  mne=$(/usr/bin/python3 bench/features_data.py 100000 18 "$a" "$b" "$file" | awk '{print $2}')
  read -r secs peak <<< "$(run_anvel "$file" build/bench/features_out)"
  printf '%-28s %10s %10s %8s %14s\n' "10^5 features ${a}x${b}" "$secs" "$mne" \
    "$(awk "BEGIN{printf \"%.1f\", $mne / $secs}")" "$peak"
done
file=build/bench/features_10000_2x2.csv
/usr/bin/python3 bench/features_data.py 10000 18 2 2 "$file" >/dev/null
read -r secs peak <<< "$(run_anvel "$file" build/bench/features_perm --permutations 1000 --seed 1)"
printf '%-28s %10s %10s %8s %14s\n' "10^4 features, 1000 perm." "$secs" "-" "-" "$peak"
rm -f /tmp/features_t.$$ /tmp/features_one.$$
