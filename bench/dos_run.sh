#!/usr/bin/env bash
# Run by hand: LMREPORT.COM in DOSBox (the tests' settings: dynamic core, a
# fixed 1,000,000 cycles) against a floor that reads the same file in 32 KiB
# blocks, in BIOS ticks of 55 ms of emulated time, with the int 21h calls of
# each run counted by DOSRUN.COM's hook, each row with its goal:
#   - the full report of the largest module, standard output to a file;
#   - the module with 100 MiB of zero filler before its one symbol;
#   - the full report against HANDLOOP.COM, the 16-bit streaming hand loop
#     (bench/dos/hand_loop.cpp), whose output must be LMREPORT.COM's, byte
#     for byte, before any figure is shown.
# DOSRUN.COM tells each run's time to a thousandth of a tick (it starts the
# run right after a tick and spins to the next one after it); each figure is
# the mean of ROUNDS back-to-back rounds (10 unless given), each round
# running the five programs in turn, and the ratio is the run's to its
# floor's.
#   bash bench/dos_run.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dos >/dev/null
cmake --build --preset dos --target lmreport dosrun dos_floor dos_hand_loop >/dev/null
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"$(nproc)" --target make_bench_modules >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c" "$work/d" "$work/e"
build-bench/bench/make_bench_modules "$work/c"
cp build-dos/lmreport/LMREPORT.COM build-dos/tests/dos/DOSRUN.COM build-dos/bench/dos/FLOOR.COM \
  build-dos/bench/dos/HANDLOOP.COM "$work/d/"
rounds=${1:-10}
# Each run's folder on E: is its kind and its round: LA01, FL01, LF01, FF01,
# HA01...
runs=(LA "LMREPORT.COM LARGEST d s" FL "FLOOR.COM LARGEST.LM"
      LF "LMREPORT.COM FILLER d s" FF "FLOOR.COM FILLER.LM" HA "HANDLOOP.COM LARGEST.LM")
{
  printf 'mount c "%s"\nmount d "%s"\nmount e "%s"\nc:\n' "$work/c" "$work/d" "$work/e"
  for ((round = 1; round <= rounds; round++)); do
    for ((i = 0; i < ${#runs[@]}; i += 2)); do
      folder=$(printf '%s%02d' "${runs[i]}" "$round")
      mkdir "$work/e/$folder"
      printf 'D:\\DOSRUN.COM FT E:\\%s\\ERR.TXT D:\\%s\n' "$folder" "${runs[i + 1]}"
    done
  done
} >"$work/autoexec.txt"
bash tests/dos/dosbox.sh $((60 * rounds + 60)) "$work/autoexec.txt"
if ! cmp -s "$work/e/LA01/OUT.TXT" "$work/e/HA01/OUT.TXT"; then
  echo 'dos_run.sh: the hand loop does not write what LMREPORT.COM writes' >&2
  exit 1
fi
# The mean ticks and int 21h calls of a kind's runs; nothing when a run left
# no figures.
figures() {
  local round
  for ((round = 1; round <= rounds; round++)); do
    tr -d '\r' <"$work/e/$(printf '%s%02d' "$1" "$round")/TICKS.TXT"
  done | awk -v n="$rounds" '{ t += $1; c += $2; k++ }
    END { if (k != n) exit 1; printf "%.2f %.0f\n", t / n, c / n }'
}
row() {  # NAME RUN FLOOR-RUN GOAL
  read -r ticks calls < <(figures "$2")
  read -r floor_ticks floor_calls < <(figures "$3")
  if [ -z "${ticks:-}" ] || [ -z "${floor_ticks:-}" ]; then
    echo "dos_run.sh: a run of $2 or $3 left no figures" >&2
    exit 1
  fi
  printf '%-28s %8s %8s %8s %8s %6s %s\n' "$1" "$ticks" "$calls" "$floor_ticks" "$floor_calls" \
    "$(awk -v a="$ticks" -v b="$floor_ticks" 'BEGIN { printf "%.2f", a / b }')" "$4"
}
printf 'BIOS ticks, int 21h calls, mean of %d rounds\n' "$rounds"
printf '%-28s %8s %8s %8s %8s %6s %s\n' '' lmreport calls floor calls ratio goal
row 'largest module, full report' LA FL '<= 2.0 ticks'
row '100 MiB filler' LF FF '<= 8 ticks'
row 'largest, against hand loop' LA HA '<= 1.3 times'
echo "report bytes: $(stat -c %s "$work/e/LA01/OUT.TXT")"
