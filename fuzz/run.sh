#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them for SECONDS in all
# (default 60): two thirds for the report, a third for the read-ahead, each on
# a working copy of its committed inputs. New inputs collect in
# build-fuzz/corpus and build-fuzz/read_ahead_corpus; crashes are written to
# build-fuzz/.
#   bash fuzz/run.sh [SECONDS] [extra libFuzzer flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target lmreport_fuzzer read_ahead_fuzzer >/dev/null
cd build-fuzz
mkdir -p corpus read_ahead_corpus
# -timeout=1: an input running a second counts as a hang. The committed inputs
# are read but never written.
./fuzz/lmreport_fuzzer corpus ../fuzz/corpus ../fuzz/found \
  -dict=../fuzz/lmreport.dict -max_total_time=$((seconds * 2 / 3)) -timeout=1 \
  -max_len=4096 -print_final_stats=1 "$@"
./fuzz/read_ahead_fuzzer read_ahead_corpus ../fuzz/read_ahead_corpus \
  -max_total_time=$((seconds - seconds * 2 / 3)) -timeout=1 -max_len=4096 \
  -print_final_stats=1 "$@"

# The slowest report input kept, run once more on its own.
find corpus ../fuzz/corpus ../fuzz/found -type f -print0 |
  xargs -0 ./fuzz/lmreport_fuzzer 2>&1 |
  awk '/^Executed .* in [0-9]+ ms$/ { ms = $(NF - 1); n++; if (ms > most) most = ms }
       END { printf "replayed %d inputs; slowest %d ms\n", n, most }'
