#!/bin/sh
# Proves the hand loop honest: its text report and JSON document of the
# benchmark's tiny and largest modules are lmreport's, byte for byte. Not
# timed.
#   hand_loop_test.sh MAKE_BENCH_MODULES LMREPORT HAND_LOOP
set -eu
make_modules=$1
lmreport=$2
hand_loop=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_modules" "$work"
status=0
for module in tiny largest; do
  "$lmreport" "$work/$module.LM" d s >"$work/lmreport.txt" 2>/dev/null
  "$hand_loop" text "$work/$module.LM" >"$work/hand_loop.txt" 2>/dev/null
  cmp "$work/lmreport.txt" "$work/hand_loop.txt" || status=1
  "$lmreport" --json "$work/$module.LM" d s >"$work/lmreport.json"
  "$hand_loop" json "$work/$module.LM" >"$work/hand_loop.json"
  cmp "$work/lmreport.json" "$work/hand_loop.json" || status=1
done
exit $status
