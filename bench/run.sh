#!/usr/bin/env bash
# Run by hand: lmreport against floors, from paired runs in one call (the two
# commands alternate, so both see the same machine), as ratios of medians,
# each row with its goal:
#   - the full report of the largest module against the design's floor (the
#     same reads and seeks, one system call each), against the memory floor
#     (the file read through one 64 KiB window) and against the streaming
#     hand loop (bench/hand_loop.cpp: the same report written by a loop with
#     tables and no checks), to a file on a tmpfs and to /dev/null; the
#     floors write the report's byte count from memory in 64 KiB blocks;
#   - the --json document of the largest module against the memory floor for
#     the document's byte count and against the JSON hand loop;
#   - the user-space instructions per output byte of the report and of the
#     document, lmreport's and the hand loops' (callgrind, deterministic),
#     where valgrind is installed;
#   - a module with 100 MiB of zero filler before its one symbol against
#     cat of the same file to /dev/null, and against md5sum: the filler a
#     hole, and the filler written as zeros, which every reader reads;
#   - start-up on a tiny module against a C program that prints one line;
#   - the full report of the largest module by lmreport.wasm under Node
#     against lmreport, where the web preset's build is there;
#   - memory of the tiny and the largest module;
#   - the time until the page, lmreport.html in headless chromium, shows the
#     largest module's report and tables, in seconds, where the web build
#     and chromium are to be had.
# The hand loops' output is compared with lmreport's before any timing. A row
# whose figure misses its goal is marked MISS; with --check the run then
# ends with status 1, once every row is printed.
#   bash bench/run.sh [--check] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
runs=${1:-21}
missed=0
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"$(nproc)" --target lmreport make_bench_modules bench_floor bench_hand_loop \
  bench_hello pair_timer peak_memory >/dev/null
bin=build-bench
# The modules and the report files on a tmpfs, so that the disk is no part
# of what is measured.
tmp=/dev/shm
[ -d "$tmp" ] && [ -w "$tmp" ] || tmp=${TMPDIR:-/tmp}
out=$(mktemp -d "$tmp/lmreport-bench.XXXXXX")
trap 'rm -rf "$out"' EXIT
"$bin/bench/make_bench_modules" "$out"
lmreport=$bin/lmreport/lmreport
hand_loop=$bin/bench/bench_hand_loop
"$lmreport" "$out/largest.LM" d s >"$out/largest.txt" 2>/dev/null
"$lmreport" --json "$out/largest.LM" d s >"$out/largest.json"
"$hand_loop" text "$out/largest.LM" >"$out/hand_loop.txt" 2>/dev/null
"$hand_loop" json "$out/largest.LM" >"$out/hand_loop.json"
if ! cmp "$out/largest.txt" "$out/hand_loop.txt" || ! cmp "$out/largest.json" "$out/hand_loop.json"; then
  echo 'run.sh: the hand loop does not write what lmreport writes' >&2
  exit 1
fi
text_bytes=$(stat -c %s "$out/largest.txt")
json_bytes=$(stat -c %s "$out/largest.json")

row() {  # NAME A B RATIO GOAL
  local mark=
  case $5 in
    '<='*)
      if ! awk -v value="$4" -v goal="${5#<=}" 'BEGIN { exit !(value + 0 <= goal + 0) }'; then
        mark=' MISS'
        missed=$((missed + 1))
      fi
      ;;
  esac
  printf '%-48s %12s %12s %8s %8s%s\n' "$@" "$mark"
}
pair() {  # NAME GOAL OUTPUT COMMAND-A... -- COMMAND-B...
  local name=$1 goal=$2 output=$3
  shift 3
  read -r a b ratio < <("$bin/bench/pair_timer" "$runs" "$output" "$@")
  row "$name" "$a" "$b" "$ratio" "$goal"
}
row 'median ms of' lmreport floor ratio goal
pair 'largest / design floor, to a file' '<=0.4' "$out/run.txt" \
  "$lmreport" "$out/largest.LM" d s -- \
  "$bin/bench/bench_floor" design "$out/largest.LM" "$text_bytes"
pair 'largest / memory floor, to a file on tmpfs' '<=1.2' "$out/run.txt" \
  "$lmreport" "$out/largest.LM" d s -- \
  "$bin/bench/bench_floor" memory "$out/largest.LM" "$text_bytes"
pair 'largest / memory floor, to /dev/null' '<=1.3' /dev/null \
  "$lmreport" "$out/largest.LM" d s -- \
  "$bin/bench/bench_floor" memory "$out/largest.LM" "$text_bytes"
pair 'largest / hand loop, to a file on tmpfs' '<=1.0' "$out/run.txt" \
  "$lmreport" "$out/largest.LM" d s -- "$hand_loop" text "$out/largest.LM"
pair 'largest / hand loop, to /dev/null' '<=1.0' /dev/null \
  "$lmreport" "$out/largest.LM" d s -- "$hand_loop" text "$out/largest.LM"
pair 'hand loop / memory floor, to a file on tmpfs' '-' "$out/run.txt" \
  "$hand_loop" text "$out/largest.LM" -- \
  "$bin/bench/bench_floor" memory "$out/largest.LM" "$text_bytes"
pair 'largest --json / memory floor of its bytes' '<=1.5' "$out/run.txt" \
  "$lmreport" --json "$out/largest.LM" d s -- \
  "$bin/bench/bench_floor" memory "$out/largest.LM" "$json_bytes"
pair 'largest --json / JSON hand loop, to a file' '-' "$out/run.txt" \
  "$lmreport" --json "$out/largest.LM" d s -- "$hand_loop" json "$out/largest.LM"
pair '100 MiB filler / cat of it to /dev/null' '<=1.1' /dev/null \
  "$lmreport" "$out/filler.LM" d s -- cat "$out/filler.LM"
pair '100 MiB filler / md5sum of it' '<=0.2' /dev/null \
  "$lmreport" "$out/filler.LM" d s -- md5sum "$out/filler.LM"
pair '100 MiB written filler / cat of it to /dev/null' '<=1.05' /dev/null \
  "$lmreport" "$out/dense.LM" d s -- cat "$out/dense.LM"
pair 'tiny module / one printed line' '<=1.1' "$out/run.txt" \
  "$lmreport" "$out/tiny.LM" d s -- "$bin/bench/bench_hello"

# lmreport.wasm under Node, where the web preset's build is there (brought up
# to date first), against this native lmreport: the report of the largest
# module with the module compiled once (bench/wasi_pair.cjs: a fresh instance
# a run, as a page or an embedder runs it), and the whole command under
# Node's WASI, Node's own start included. Its report is compared first.
web=build-web
wasm=$web/lmreport/lmreport.wasm
if command -v node >/dev/null && [ -f "$web/CMakeCache.txt" ]; then
  cmake --build "$web" --target lmreport >/dev/null
fi
if command -v node >/dev/null && [ -f "$wasm" ]; then
  tests/web/wasi_run.sh "$wasm" "$out/largest.LM" d s >"$out/wasm.txt" 2>/dev/null
  if ! cmp "$out/largest.txt" "$out/wasm.txt"; then
    echo 'run.sh: lmreport.wasm does not write what lmreport writes' >&2
    exit 1
  fi
  row 'median ms of' lmreport.wasm lmreport ratio goal
  read -r a b ratio < <(node --no-warnings bench/wasi_pair.cjs "$runs" "$out/run.txt" \
    "$wasm" "$lmreport" "$out/largest.LM" d s)
  row 'largest in Node, compiled once / native' "$a" "$b" "$ratio" '<=2.0'
  pair 'largest, whole command under Node / native' '-' "$out/run.txt" \
    tests/web/wasi_run.sh "$wasm" "$out/largest.LM" d s -- "$lmreport" "$out/largest.LM" d s
else
  echo 'lmreport.wasm under Node: no web build (cmake --workflow --preset web) or no node'
fi

# Instructions in user space per byte of the output, counted by callgrind:
# the same on every run.
per_byte() {  # NAME GOAL COMMAND...
  local name=$1 goal=$2
  shift 2
  valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" \
    "$@" >"$out/run.txt" 2>"$out/callgrind.txt"
  local instructions bytes
  instructions=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out/callgrind.txt")
  bytes=$(stat -c %s "$out/run.txt")
  row "$name" "$instructions" "$bytes" \
    "$(awk -v i="$instructions" -v b="$bytes" 'BEGIN { printf "%.2f", i / b }')" "$goal"
}
if command -v valgrind >/dev/null; then
  row 'instructions per output byte' instructions bytes 'per byte' goal
  per_byte 'largest, text' '<=3.8' "$lmreport" "$out/largest.LM" d s
  per_byte 'largest, text: the hand loop' '-' "$hand_loop" text "$out/largest.LM"
  per_byte 'largest, --json' '<=2.4' "$lmreport" --json "$out/largest.LM" d s
  per_byte 'largest, --json: the JSON hand loop' '-' "$hand_loop" json "$out/largest.LM"
else
  echo 'instructions per output byte: valgrind is not installed'
fi

# Memory at the exit, with the report going to a file as above: the peak
# resident set (which counts the shared library pages each run touched) and
# the memory of lmreport's own (data, buffers, heap).
read -r tiny_peak tiny_own < <("$bin/bench/peak_memory" "$out/run.txt" "$lmreport" "$out/tiny.LM" d s)
read -r largest_peak largest_own < <("$bin/bench/peak_memory" "$out/run.txt" "$lmreport" "$out/largest.LM" d s)
row 'own memory KiB, largest - tiny' "$largest_own" "$tiny_own" \
  "$((largest_own - tiny_own))" '<=256'
echo "peak resident KiB: tiny $tiny_peak, largest $largest_peak"
echo "sizes: largest.LM $(stat -c %s "$out/largest.LM") bytes in, $(stat -c %s "$out/largest.txt") bytes out," \
  "$(wc -l <"$out/largest.txt") lines; --json $json_bytes bytes"
# The page: the time from picking the largest module until lmreport.html, in
# headless chromium, has shown its report and tables (bench/page_time.mjs:
# the median of 5 runs, each in a fresh tab), from a Release web build of
# its own; skipped, with the reason, where that build or the browser is not
# to be had.
page_skip=
if ! command -v node >/dev/null; then
  page_skip='node is not installed'
elif ! page_skip=$(node tests/page/browser.mjs --missing); then
  :
elif ! cmake -S . -B build-bench-web -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake \
       -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
       -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-Wl,--strip-all >"$out/web.log" 2>&1 ||
     ! cmake --build build-bench-web -j"$(nproc)" --target page >>"$out/web.log" 2>&1; then
  page_skip="the web build failed: $(tail -1 "$out/web.log")"
else
  page_skip=
fi
if [ -z "$page_skip" ]; then
  read -r page_ms _ < <(node bench/page_time.mjs build-bench-web/lmreport.html "$out/largest.LM" 5)
  row 'page shows largest: report, tables (chromium)' "$page_ms ms" - \
    "$(awk -v ms="$page_ms" 'BEGIN { printf "%.2f", ms / 1000 }')" '<=0.15'
  # Sparse modules of 1 and 4 GiB (bench/page_big.mjs): the time, against
  # a second, and the renderer's peak memory, against 200 MiB.
  for mib in 1024 4096; do
    read -r big_ms big_peak _ < <(node bench/page_big.mjs build-bench-web/lmreport.html examples/PAYROLL.LM "$mib" unclaimed 3)
    row "page shows a $mib MiB sparse module (chromium)" "$big_ms ms" - \
      "$(awk -v ms="$big_ms" 'BEGIN { printf "%.2f", ms / 1000 }')" '<=1.0'
    row "  the renderer's peak, MiB" "$big_peak" - "$big_peak" '<=200'
  done
else
  echo "page shows largest: skipped, $page_skip"
fi
if [ $missed -gt 0 ]; then
  echo "$missed row(s) miss their goal"
  $check && exit 1
fi
exit 0
