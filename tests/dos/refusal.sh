#!/bin/sh
# Both programs refuse a memory block too small for them, and the refusal
# stays inside the block: each runs through run.sh in two holes (DOSRUN.COM's,
# with its 64 KiB guard above), one about the least that holds its image
# (DOS loads no .COM into less) and one the most whole KiB short of what it
# needs, and must print "Not enough memory" on standard error alone and end
# with its status, LMREPORT.COM 8 and DISKROOM.COM 3; DOSRUN.COM's 254 would
# say the guard was touched. The sizes come from the images as built:
#   refusal.sh NM LMREPORT.COM LMREPORT-ELF DISKROOM.COM DISKROOM-ELF
# NM lists an ELF's symbols (llvm-nm); __memory_needed, from dos/com.ld, is
# the end of .bss and the stack's room.
# DOSBox-X 8.4.2 itself sometimes aborts ("RuntimeError: null function or
# function signature mismatch") when a program ends in a small block while
# other sessions run beside it, so this runs in DOSBox.
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ "${DOS_EMULATOR:-dosbox}" = dosbox-x ]; then
  echo "skipped: DOSBox-X 8.4.2 itself sometimes aborts when a program ends in a small block"
  exit 77
fi
nm=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for case in "$2:$3:8" "$4:$5:3"; do
  program=${case%%:*} rest=${case#*:}
  elf=${rest%%:*} status=${rest#*:}
  name=$(basename "$program")
  needed=$("$nm" "$elf" | awk '$3 == "__memory_needed" { print $1 }')
  [ -n "$needed" ] || { echo "FAIL: $elf has no symbol __memory_needed"; failed=1; continue; }
  needed=$((0x$needed))
  # What DOS takes around the image in the hole: the PSP (256 bytes), the
  # 256 bytes more DOSBox asks of a .COM's block, and the environment's copy
  # with the control blocks of both (512 at most here).
  least=$((($(wc -c <"$program") + 1024 + 1023) / 1024))
  # The program's block is the hole less the environment's copy: short of
  # what the program needs in any hole of this size.
  short=$((needed / 1024))
  [ "$least" -le "$short" ] ||
    { echo "FAIL: $name needs $needed bytes: no block holds its image and is too small"; failed=1; continue; }
  echo "$name: $least KiB and $short KiB"
  for kib in $least $short; do
    what="$name in $kib KiB"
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
