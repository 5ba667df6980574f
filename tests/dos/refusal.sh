#!/bin/sh
# Both programs refuse a memory block too small for them, and the refusal
# stays inside the block: each runs through run.sh in holes (DOSRUN.COM's,
# with its 64 KiB guard above) of about the least that holds its image
# (DOS loads no .COM into less), LMREPORT.COM 26 KiB and DISKROOM.COM
# 16 KiB, and of a size just short of what it needs, LMREPORT.COM 40 KiB,
# DISKROOM.COM 20 KiB, and must print "Not enough memory" on standard error
# alone and end with its status, LMREPORT.COM 8 and DISKROOM.COM 3;
# DOSRUN.COM's 254 would say the guard was touched.
#   refusal.sh LMREPORT.COM DISKROOM.COM
# DOSBox-X 8.4.2 itself sometimes aborts when a program ends in a small block
# (see the end-to-end suite's memory block test), so this runs in DOSBox.
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ "${DOS_EMULATOR:-dosbox}" = dosbox-x ]; then
  echo "skipped: DOSBox-X 8.4.2 itself sometimes aborts when a program ends in a small block"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for case in "$1:8:26:40" "$2:3:16:20"; do
  program=${case%%:*} rest=${case#*:}
  status=${rest%%:*} rest=${rest#*:}
  least=${rest%%:*} short=${rest#*:}
  for kib in $least $short; do
    what="$(basename "$program") in $kib KiB"
    got=0
    DOS_MEMORY_KIB=$kib sh "$here/run.sh" "$program" C 0 >"$work/out" 2>"$work/err" || got=$?
    [ "$got" = "$status" ] || { echo "FAIL: $what ended with $got, not $status"; failed=1; }
    [ ! -s "$work/out" ] || { echo "FAIL: $what printed: $(cat "$work/out")"; failed=1; }
    printf 'Not enough memory\r\n' | cmp -s - "$work/err" ||
      { echo "FAIL: $what said on standard error: $(od -c "$work/err" | head -3)"; failed=1; }
  done
done
[ $failed = 0 ] && echo "both programs refuse the small blocks within them"
exit $failed
