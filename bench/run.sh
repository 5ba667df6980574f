#!/usr/bin/env bash
# Run by hand: lmreport against floors, from paired runs in one call (the two
# commands alternate, so both see the same machine), as ratios of medians.
#   - the full report of the largest module against two floors that write the
#     same bytes in 64 KiB blocks: the design's floor, with the same reads and
#     seeks, one system call each, and the I/O floor, reading the file in
#     1 MiB blocks;
#   - a module with 100 MiB of zero filler before its one symbol against
#     md5sum reading the same file;
#   - start-up on a tiny module against a C program that prints one line;
#   - memory of the tiny and the largest module.
#   bash bench/run.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j2 --target lmreport make_bench_modules bench_floor bench_hello \
  pair_timer peak_memory >/dev/null
bin=build-bench
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$bin/bench/make_bench_modules" "$out"
lmreport=$bin/lmreport/lmreport
"$lmreport" "$out/largest.LM" d s >"$out/largest.txt" 2>/dev/null

pair() {  # NAME GOAL COMMAND-A... -- COMMAND-B...
  local name=$1 goal=$2
  shift 2
  read -r a b ratio < <("$bin/bench/pair_timer" "$runs" "$out/run.txt" "$@")
  printf '%-34s %10s %10s %8s %6s\n' "$name" "$a" "$b" "$ratio" "$goal"
}
printf '%-34s %10s %10s %8s %6s\n' 'median ms of' lmreport floor ratio goal
pair 'largest module / design floor' '<=0.4' "$lmreport" "$out/largest.LM" d s -- \
  "$bin/bench/bench_floor" design "$out/largest.LM" "$out/largest.txt"
pair 'largest module / I/O floor' '<=2' "$lmreport" "$out/largest.LM" d s -- \
  "$bin/bench/bench_floor" io "$out/largest.LM" "$out/largest.txt"
pair '100 MiB filler / md5sum' '<=5' "$lmreport" "$out/filler.LM" d s -- md5sum "$out/filler.LM"
pair 'tiny module / one printed line' '<=1.1' "$lmreport" "$out/tiny.LM" d s -- "$bin/bench/bench_hello"

# Memory at the exit, with the report going to a file as above: the peak
# resident set (which counts the shared library pages each run touched) and
# the memory of lmreport's own (data, buffers, heap).
read -r tiny_peak tiny_own < <("$bin/bench/peak_memory" "$out/run.txt" "$lmreport" "$out/tiny.LM" d s)
read -r largest_peak largest_own < <("$bin/bench/peak_memory" "$out/run.txt" "$lmreport" "$out/largest.LM" d s)
echo "peak KiB: tiny $tiny_peak, largest $largest_peak; own KiB: tiny $tiny_own," \
  "largest $largest_own, difference $((largest_own - tiny_own)) (goal <= 192: two 64 KiB buffers and 64 KiB)"
echo "sizes: largest.LM $(stat -c %s "$out/largest.LM") bytes in, $(stat -c %s "$out/largest.txt") bytes out"
