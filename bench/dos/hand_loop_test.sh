#!/bin/sh
# Proves the 16-bit hand loop honest: its text reports of the benchmark's
# tiny and largest modules are LMREPORT.COM's `d s` reports, byte for byte,
# both run in one emulator session. Not timed.
#   hand_loop_test.sh LMREPORT.COM DOSRUN.COM HANDLOOP.COM MAKE_BENCH_MODULES
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c" "$work/d" "$work/e"
cp "$1" "$work/d/LMREPORT.COM"
cp "$2" "$work/d/DOSRUN.COM"
cp "$3" "$work/d/HANDLOOP.COM"
"$4" "$work/c"
{
  printf 'mount c "%s"\nmount d "%s"\nmount e "%s"\nc:\n' "$work/c" "$work/d" "$work/e"
  for module in TINY LARGEST; do
    mkdir "$work/e/L$module" "$work/e/H$module"
    printf 'D:\\DOSRUN.COM F E:\\L%s\\ERR.TXT D:\\LMREPORT.COM %s d s\n' "$module" "$module"
    printf 'D:\\DOSRUN.COM F E:\\H%s\\ERR.TXT D:\\HANDLOOP.COM %s.LM\n' "$module" "$module"
  done
} >"$work/autoexec.txt"
"$here/../../tests/dos/dosbox.sh" 120 "$work/autoexec.txt"
status=0
for module in TINY LARGEST; do
  if [ ! -s "$work/e/L$module/OUT.TXT" ]; then
    echo "FAIL: LMREPORT.COM wrote no report of $module"
    status=1
  elif ! cmp "$work/e/L$module/OUT.TXT" "$work/e/H$module/OUT.TXT"; then
    echo "FAIL: the hand loop's report of $module is not LMREPORT.COM's"
    status=1
  fi
done
exit $status
