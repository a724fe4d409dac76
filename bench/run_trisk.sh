#!/usr/bin/env bash
# Times trisk on generated studies with unequal groups of about the same
# total size: for each group count, writes the study once (SUBJECTS
# subjects in all, default 200000), then runs trisk RUNS times (default 3)
# in its own directory and prints the median wall time and the peak memory
# (the largest of trisk and its anvel runs). Usage: bench/run_trisk.sh
# [GROUPS ...] (default 2 200).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-3}
subjects=${SUBJECTS:-200000}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j 2 --target anvel trisk make_unequal >/dev/null
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(2 200)
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
times=$(mktemp); one=$(mktemp)
trap 'rm -f "$times" "$one"' EXIT
trisk=$PWD/build/bin/trisk
printf '%7s %9s %8s %8s %13s\n' groups subjects file_MB trisk_s peak_MB
for g in "${counts[@]}"; do
  dir=build/bench/unequal_${g}_$subjects
  mkdir -p "$dir"
  [ -f "$dir/study.RPT" ] || build/bench/make_unequal "$g" "$subjects" "$dir/study"
  size=$(( $(stat -c %s "$dir/study.RPT") / 1000000 ))
  : > "$times"; peak=0
  for ((i = 0; i < runs; i++)); do
    # trisk's warnings (the group-size notes overflow the notepad with
    # many groups) go to trisk.err beside the study.
    (cd "$dir" && /usr/bin/time -f '%e %M' -o "$one" "$trisk" study >/dev/null 2>trisk.err) ||
      { cat "$dir/trisk.err" >&2; exit 1; }
    read -r secs kb < "$one"
    echo "$secs" >> "$times"
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  printf '%7s %9s %8s %8s %13s\n' "$g" "$subjects" "$size" "$(median < "$times")" "$(( peak / 1024 ))"
done
