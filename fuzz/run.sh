#!/usr/bin/env bash
# Builds the libFuzzer target with clang and runs it for SECONDS (default 60)
# on a working copy of the committed seed corpus, with the format's dictionary.
# New inputs collect in build-fuzz/corpus; crashes are written to build-fuzz/.
#   bash fuzz/run.sh [SECONDS] [extra libFuzzer flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target lmreport_fuzzer >/dev/null
mkdir -p build-fuzz/corpus
cd build-fuzz
# -timeout=1: an input running a second counts as a hang. The committed seeds
# and found inputs are read but never written; what the run finds goes into
# corpus/.
./fuzz/lmreport_fuzzer corpus ../fuzz/corpus ../fuzz/found \
  -dict=../fuzz/lmreport.dict -max_total_time="$seconds" -timeout=1 \
  -max_len=4096 -print_final_stats=1 "$@"

# The slowest input kept, run once more on its own.
find corpus ../fuzz/corpus ../fuzz/found -type f -print0 |
  xargs -0 ./fuzz/lmreport_fuzzer 2>&1 |
  awk '/^Executed .* in [0-9]+ ms$/ { ms = $(NF - 1); n++; if (ms > most) most = ms }
       END { printf "replayed %d inputs; slowest %d ms\n", n, most }'
