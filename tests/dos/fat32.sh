#!/bin/sh
# diskroom on a real FAT32 volume: an image of 48 MiB made here (one MBR
# partition, mkfs.fat -F 32, a file on it), attached in DOSBox-X with
# imgmount. diskroom must print the free bytes that the image's own figures
# give (minfo) when the emulator answers FAT32's 7303h, and what 36h gives
# (FREE.COM asks both) when it does not. DOSBox 0.74 attaches no FAT32 image:
# there the test is skipped (status 77).
#   fat32.sh DISKROOM.COM FREE.COM
set -eu
if [ "${DOS_EMULATOR:-dosbox}" != dosbox-x ]; then
  echo "DOSBox 0.74 attaches no FAT32 image: skipped"
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/d" "$work/e"
cp "$1" "$work/d/DISKROOM.COM"
cp "$2" "$work/d/FREE.COM"

# 100 cylinders of 16 heads and 63 sectors; one FAT32 (LBA) partition from
# sector 2048 to the end, 98752 sectors.
image=$work/FAT32.IMG
truncate -s $((100 * 16 * 63 * 512)) "$image"
printf '\000\376\377\377\014\376\377\377\000\010\000\000\300\201\001\000' |
  dd of="$image" bs=1 seek=446 conv=notrunc status=none
printf '\125\252' | dd of="$image" bs=1 seek=510 conv=notrunc status=none
mkfs.fat -F 32 -S 512 -s 1 --offset 2048 "$image" 49376 >/dev/null
head -c 300000 /dev/zero >"$work/SOME.DAT"
mcopy -i "$image@@1M" "$work/SOME.DAT" ::SOME.DAT
info=$(minfo -i "$image@@1M" ::)
clusters=$(printf '%s\n' "$info" | sed -n 's/^free clusters=\([0-9]*\).*/\1/p')
sectors=$(printf '%s\n' "$info" | sed -n 's/^cluster size: \([0-9]*\) sectors.*/\1/p')
bytes=$(printf '%s\n' "$info" | sed -n 's/^sector size: \([0-9]*\) bytes.*/\1/p')
image_free=$((clusters * sectors * bytes))

cat >"$work/autoexec.txt" <<AUTOEXEC
mount d "$work/d"
mount e "$work/e"
ver set 7 10
imgmount f "$image" -t hdd -size 512,63,16,100
D:\\FREE.COM F > E:\\FREE.TXT
D:\\DISKROOM.COM F 0 > E:\\ROOM.TXT
AUTOEXEC
"$here/dosbox.sh" 60 "$work/autoexec.txt"
[ -f "$work/e/ROOM.TXT" ] || { echo "FAIL: the image was not attached or diskroom did not run"; exit 1; }
read -r classic extended <"$work/e/FREE.TXT"
extended=$(printf '%s' "$extended" | tr -d '\r')
if [ "$extended" = - ]; then
  echo "the emulator does not answer 7303h on the image: 36h's figure, $classic, is the fallback"
  expected=$classic
else
  [ "$extended" = "$image_free" ] ||
    { echo "FAIL: 7303h says $extended bytes free, the image $image_free"; exit 1; }
  expected=$image_free
fi
printf ' Total disk space available on drive F: %s bytes.\r\n' "$expected" >"$work/line"
cmp -s "$work/line" "$work/e/ROOM.TXT" ||
  { echo "FAIL: diskroom printed: $(cat "$work/e/ROOM.TXT"), expected $expected"; exit 1; }
echo "diskroom on the FAT32 image: $expected bytes (the image's own figure: $image_free)"
