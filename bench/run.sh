#!/usr/bin/env bash
# Run by hand: times the full report of the largest modules the format allows
# and of a tiny one, with standard output to a file, and prints the wall time
# and peak resident memory of each run.
#   bash bench/run.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target lmreport make_bench_modules >/dev/null
out=bench/out
mkdir -p "$out"
counts="8192 16384 32767"
for count in $counts; do ./build/bench/make_bench_modules "$out" "$count"; done

# GNU time reports the peak of lmreport itself: it forks a small process of its
# own before the exec, where a launcher sharing a large parent's memory would not.
# The wall time is taken around it, in nanoseconds.
printf '%-18s%10s%10s%10s%10s\n' module bytes 'best ms' 'mean ms' 'peak KiB'
modules="tiny"
for kind in sections directory symbols; do
  for count in $counts; do modules="$modules $kind-$count"; done
done
for name in $modules; do
  module="$out/$name.LM"
  : >"$out/$name.times"
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    /usr/bin/time -o "$out/$name.peak" -f '%M' \
      ./build/lmreport/lmreport "$module" d s >"$out/$name.txt" 2>/dev/null
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000 )) $(cat "$out/$name.peak")" >>"$out/$name.times"
  done
  awk -v name="$name" -v size="$(stat -c %s "$module")" '
    { t = $1 / 1000; sum += t; if (NR == 1 || t < best) best = t; if ($2 > peak) peak = $2 }
    END { printf "%-18s%10d%10.1f%10.1f%10d\n", name, size, best, sum / NR, peak }' "$out/$name.times"
done
