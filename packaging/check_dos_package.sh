#!/usr/bin/env bash
# Checks the DOS zip of a release as the FreeDOS package it is: its name (the
# package's, at most 8 characters of a-z, 0-9 and _), its files and their
# order (APPINFO\LMREPORT.LSM, the programs in BIN, the documents in
# DOC\LMREPORT), every name 8.3, every file deflated, the text files with CR
# LF line ends, the LSM's fields with the project's version; then runs
# BIN\LMREPORT.COM and BIN\DISKROOM.COM from the unpacked tree in DOSBox on
# the example module the package holds, the report byte for byte the native
# build's.
#   bash packaging/check_dos_package.sh LMREPORT.ZIP NATIVE-LMREPORT
# Needs unzip (zipinfo) and DOSBox.
set -euo pipefail
cd "$(dirname "$0")/.."
zip=$1 native=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
version=$(sh packaging/version.sh)

# The package manager takes the package's name from the zip's.
name=$(basename "$zip")
[[ $name == *.ZIP ]] || fail "$name: a FreeDOS package is a .ZIP"
package=${name%.ZIP}
package=${package,,}
[[ $package =~ ^[a-z0-9_]{1,8}$ ]] || fail "$name: the package name $package is not 1-8 of a-z, 0-9, _"
[ "$package" = lmreport ] || fail "the package is named $package, not lmreport"

expected="APPINFO/LMREPORT.LSM BIN/LMREPORT.COM BIN/DISKROOM.COM DOC/LMREPORT/READ.ME \
DOC/LMREPORT/LMREPORT.TXT DOC/LMREPORT/DISKROOM.TXT DOC/LMREPORT/LMREPORT.JSN DOC/LMREPORT/LMLAYOUT.JSN DOC/LMREPORT/DISKROOM.JSN DOC/LMREPORT/LICENSE.TXT \
DOC/LMREPORT/PAYROLL.LM"
unzip -Z1 "$zip" >"$work/names"
names=$(tr '\n' ' ' <"$work/names")
[ "$names" = "$expected " ] || fail "$name holds: $names"
while read -r path; do
  IFS=/ read -ra parts <<<"$path"
  for part in "${parts[@]}"; do
    [[ $part =~ ^[A-Z0-9_-]{1,8}(\.[A-Z0-9_-]{1,3})?$ ]] || fail "$path: $part is not an 8.3 name"
  done
done <"$work/names"
zipinfo -v "$zip" >"$work/zipinfo"
methods=$(sed -n 's/^ *compression method: *//p' "$work/zipinfo" | sort -u)
[ "$methods" = deflated ] || fail "$name's compression methods: $methods (Deflate only)"

# Unpacked in UTC, the time the zip's DOS time stamps name.
TZ=UTC unzip -q "$zip" -d "$work/tree"
tree=$work/tree
crlf_only() {
  [ -s "$1" ] || fail "$1 is empty"
  [ "$(tr -cd '\n' <"$1" | wc -c)" = "$(grep -c $'\r$' "$1")" ] || fail "$1 has a bare LF"
  [ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$1 does not end with CR LF"
}
# narrow FILE: every line fits an 80-column window, short of its last
# column, where the console would wrap it onto a blank line.
narrow() {
  awk '{ sub(/\r$/, "") } length > 79 { print FILENAME ":" FNR ": " length " columns"; bad = 1 }
       END { exit bad }' "$1" >&2 || fail "$1 is wider than 80 columns"
}
for f in APPINFO/LMREPORT.LSM DOC/LMREPORT/READ.ME DOC/LMREPORT/LMREPORT.TXT \
  DOC/LMREPORT/DISKROOM.TXT DOC/LMREPORT/LICENSE.TXT; do
  crlf_only "$tree/$f"
  narrow "$tree/$f"
done
cmp -s examples/PAYROLL.LM "$tree/DOC/LMREPORT/PAYROLL.LM" || fail "DOC\\LMREPORT\\PAYROLL.LM is not the example"
cmp -s schema/diskroom.schema.json "$tree/DOC/LMREPORT/DISKROOM.JSN" ||
  fail "DOC\\LMREPORT\\DISKROOM.JSN is not diskroom's schema"
cmp -s schema/lmreport.schema.json "$tree/DOC/LMREPORT/LMREPORT.JSN" ||
  fail "DOC\\LMREPORT\\LMREPORT.JSN is not lmreport's schema"
cmp -s schema/lmreport-layout.schema.json "$tree/DOC/LMREPORT/LMLAYOUT.JSN" ||
  fail "DOC\\LMREPORT\\LMLAYOUT.JSN is not the layout's schema"
readme_version=$(grep -c "version $version" "$tree/DOC/LMREPORT/READ.ME" || true)
[ "$readme_version" -ge 1 ] || fail "READ.ME does not name version $version"

# The Linux Software Map entry: Begin3, one field a line, End.
tr -d '\r' <"$tree/APPINFO/LMREPORT.LSM" >"$work/lsm"
[ "$(head -n 1 "$work/lsm")" = Begin3 ] || fail "the LSM does not begin with Begin3"
[ "$(tail -n 1 "$work/lsm")" = End ] || fail "the LSM does not end with End"
field() { sed -n "s/^$1: *//p" "$work/lsm"; }
for f in Title Version Entered-date Description Author Maintained-by Primary-site Platforms \
  Copying-policy; do
  [ "$(grep -c "^$f: *[^ ]" "$work/lsm" || true)" = 1 ] || fail "the LSM has no one $f field"
done
[ "$(field Version)" = "$version" ] || fail "the LSM's version is $(field Version), the project's $version"
[[ $(field Entered-date) =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] ||
  fail "the LSM's Entered-date is $(field Entered-date), not YYYY-MM-DD"
[ "$(field Title)" = LMREPORT ] || fail "the LSM's title is $(field Title)"

# What the native build reports of the package's example module, in CR LF.
mkdir "$work/module"
cp -p "$tree/DOC/LMREPORT/PAYROLL.LM" "$work/module/"
(cd "$work/module" && TZ=UTC "$native" PAYROLL d s 2>/dev/null) | sed 's/$/\r/' >"$work/expected.txt"

# The programs as the package installs them, run from the unpacked tree.
mkdir "$work/out"
cat >"$work/autoexec.txt" <<AUTOEXEC
mount d "$tree"
mount e "$work/out"
d:
cd \\DOC\\LMREPORT
D:\\BIN\\LMREPORT.COM PAYROLL d s > E:\\DOSREP.TXT
IF ERRORLEVEL 1 GOTO failed
D:\\BIN\\DISKROOM.COM D -1 > E:\\DOSROOM.TXT
IF ERRORLEVEL 1 GOTO failed
ECHO both complete > E:\\DOSOK.TXT
:failed
AUTOEXEC
TZ=UTC bash tests/dos/dosbox.sh 60 "$work/autoexec.txt"
[ -f "$work/out/DOSREP.TXT" ] || fail "BIN\\LMREPORT.COM did not run"
[ -f "$work/out/DOSOK.TXT" ] || fail "in DOSBox a program of the package ended with a status other than 0"
cmp -s "$work/expected.txt" "$work/out/DOSREP.TXT" || fail "BIN\\LMREPORT.COM reports otherwise"
room=$(grep -c $'^ Total disk space available on drive D: [0-9]* bytes.\r$' "$work/out/DOSROOM.TXT" || true)
[ "$room" = 1 ] || fail "BIN\\DISKROOM.COM printed: $(cat "$work/out/DOSROOM.TXT")"
echo "FreeDOS package $name checked"
