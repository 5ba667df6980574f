#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them for SECONDS in all
# (default 60): a third for the report over the in-memory platform, a quarter
# for the report over the real POSIX platform, a quarter for the read-ahead
# and the rest for diskroom's words, each on a working copy of its committed
# inputs; on two cores or more in two lanes at once, in half the time. New inputs collect in build-fuzz/corpus (both report targets read
# the same layout), build-fuzz/read_ahead_corpus and
# build-fuzz/diskroom_corpus; crashes are written to build-fuzz/.
#   bash fuzz/run.sh [SECONDS] [extra libFuzzer flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
memory=$((seconds / 3))
posix=$((seconds / 4))
read_ahead=$((seconds / 4))
diskroom=$((seconds - memory - posix - read_ahead))
# A share of 0 would mean no limit to libFuzzer: every target runs a second
# at least.
for share in memory posix read_ahead diskroom; do
  if [ "${!share}" -lt 1 ]; then printf -v "$share" 1; fi
done
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz \
  --target lmreport_fuzzer lmreport_posix_fuzzer read_ahead_fuzzer diskroom_fuzzer >/dev/null
cd build-fuzz
mkdir -p corpus read_ahead_corpus diskroom_corpus
# -timeout=1: an input running a second counts as a hang. The committed inputs
# are read but never written. The POSIX target runs in a folder of its own,
# so what it finds goes to an absolute -artifact_prefix.
common=(-timeout=1 -max_len=4096 -print_final_stats=1 -artifact_prefix="$PWD/")
# Each target's share is its own time: with two cores or more the targets
# run in two lanes side by side (a third and the rest beside two quarters),
# each on a core of its own, so the run takes about half of SECONDS.
memory_target() {
  ./fuzz/lmreport_fuzzer corpus ../fuzz/corpus ../fuzz/found \
    -dict=../fuzz/lmreport.dict -max_total_time=$memory "${common[@]}" "$@"
}
posix_target() {
  ./fuzz/lmreport_posix_fuzzer corpus ../fuzz/corpus ../fuzz/found \
    -dict=../fuzz/lmreport.dict -max_total_time=$posix "${common[@]}" "$@"
}
read_ahead_target() {
  ./fuzz/read_ahead_fuzzer read_ahead_corpus ../fuzz/read_ahead_corpus \
    -max_total_time=$read_ahead "${common[@]}" "$@"
}
diskroom_target() {
  ./fuzz/diskroom_fuzzer diskroom_corpus ../fuzz/diskroom_corpus ../fuzz/diskroom_found \
    -dict=../fuzz/diskroom.dict -max_total_time=$diskroom "${common[@]}" "$@"
}
if [ "$(nproc)" -ge 2 ]; then
  # Each lane's messages go to a log of its own, shown when the lane ends.
  (memory_target "$@" && diskroom_target "$@") >lane-1.log 2>&1 &
  lane=$!
  lane_2=0
  (posix_target "$@" && read_ahead_target "$@") >lane-2.log 2>&1 || lane_2=$?
  lane_1=0
  wait $lane || lane_1=$?
  cat lane-1.log lane-2.log
  [ $lane_1 = 0 ] && [ $lane_2 = 0 ] || exit 1
else
  memory_target "$@"
  posix_target "$@"
  read_ahead_target "$@"
  diskroom_target "$@"
fi

# The slowest report input kept, run once more on its own.
find corpus ../fuzz/corpus ../fuzz/found -type f -print0 |
  xargs -0 ./fuzz/lmreport_fuzzer 2>&1 |
  awk '/^Executed .* in [0-9]+ ms$/ { ms = $(NF - 1); n++; if (ms > most) most = ms }
       END { printf "replayed %d inputs; slowest %d ms\n", n, most }'
