#!/bin/sh
# A real full disk under LMREPORT.COM: drive E: is a host tmpfs of 64 KiB
# (DOSBox does not hold writes to a drive's -freesize), and the report of a
# large module to a file there must end with status 20. Needs the right to
# mount; without it the test is skipped (status 77).
#   disk_full.sh LMREPORT.COM DOSRUN.COM MAKE_BENCH_MODULES
set -eu
if [ "${DOS_EMULATOR:-dosbox}" = dosbox-x ]; then
  echo "DOSBox-X holds its drives' files in memory, so no host drive can fill: skipped"
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
full=$work/full
mkdir "$work/c" "$work/d" "$full"
if ! mount -t tmpfs -o size=64k tmpfs "$full" 2>/dev/null; then
  rm -rf "$work"
  echo "cannot mount a tmpfs here: skipped"
  exit 77
fi
trap 'umount "$full"; rm -rf "$work"' EXIT
cp "$1" "$work/d/LMREPORT.COM"
cp "$2" "$work/d/DOSRUN.COM"
"$3" "$work/c"
{
  printf 'mount c "%s"\nmount d "%s"\nmount e "%s"\nc:\n' "$work/c" "$work/d" "$full"
  printf 'D:\\DOSRUN.COM F E:\\ERR.TXT D:\\LMREPORT.COM LARGEST d s\n'
  printf 'IF ERRORLEVEL 21 GOTO other\nIF ERRORLEVEL 20 ECHO full > C:\\RC.TXT\n'
  printf 'IF ERRORLEVEL 20 GOTO end\n:other\nECHO other > C:\\RC.TXT\n:end\n'
} >"$work/autoexec.txt"
TZ=UTC "$here/dosbox.sh" 120 "$work/autoexec.txt"
result=$(tr -d '\r\n ' <"$work/c/RC.TXT" 2>/dev/null || echo none)
if [ "$result" != full ]; then
  echo "FAIL: the report to a full drive did not end with 20 ($result)"
  exit 1
fi
echo "a full drive ends the report with 20"
