#!/usr/bin/env bash
# Run by hand: LMREPORT.COM in DOSBox (the tests' settings: dynamic core, a
# fixed 1,000,000 cycles) against a floor that reads the same file in 32 KiB
# blocks, in BIOS ticks of 55 ms of emulated time, with the int 21h calls of
# each run counted by DOSRUN.COM's hook, each row with its goal:
#   - the full report of the largest module, standard output to a file;
#   - the module with 100 MiB of zero filler before its one symbol.
#   bash bench/dos_run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dos >/dev/null
cmake --build --preset dos --target lmreport dosrun dos_floor >/dev/null
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j2 --target make_bench_modules >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c" "$work/d" "$work/e"
build-bench/bench/make_bench_modules "$work/c"
cp build-dos/lmreport/LMREPORT.COM build-dos/tests/dos/DOSRUN.COM build-dos/bench/dos/FLOOR.COM \
  "$work/d/"
runs=(LARGEST "LMREPORT.COM LARGEST d s" FLARGEST "FLOOR.COM LARGEST.LM"
      FILLER "LMREPORT.COM FILLER d s" FFILLER "FLOOR.COM FILLER.LM")
{
  printf 'mount c "%s"\nmount d "%s"\nmount e "%s"\nc:\n' "$work/c" "$work/d" "$work/e"
  for ((i = 0; i < ${#runs[@]}; i += 2)); do
    mkdir "$work/e/${runs[i]}"
    printf 'D:\\DOSRUN.COM FT E:\\%s\\ERR.TXT D:\\%s\n' "${runs[i]}" "${runs[i + 1]}"
  done
} >"$work/autoexec.txt"
bash tests/dos/dosbox.sh 600 "$work/autoexec.txt"
figures() { tr -d '\r' <"$work/e/$1/TICKS.TXT"; }
row() {  # NAME RUN FLOOR-RUN GOAL
  read -r ticks calls < <(figures "$2")
  read -r floor_ticks floor_calls < <(figures "$3")
  printf '%-28s %8s %8s %8s %8s %s\n' "$1" "$ticks" "$calls" "$floor_ticks" "$floor_calls" "$4"
}
printf '%-28s %8s %8s %8s %8s %s\n' 'BIOS ticks, int 21h calls' lmreport calls floor calls goal
row 'largest module, full report' LARGEST FLARGEST '<= 2 ticks'
row '100 MiB filler' FILLER FFILLER '<= 20 ticks'
echo "report bytes: $(stat -c %s "$work/e/LARGEST/OUT.TXT")"
