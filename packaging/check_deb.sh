#!/usr/bin/env bash
# Checks a Debian package, made from a build folder or given as a file: the
# files it holds, its control fields, manual pages compressed without name or
# time (gzip -9n), and lintian without errors when lintian is installed.
#   bash packaging/check_deb.sh BUILD-DIR
#   bash packaging/check_deb.sh PACKAGE.deb
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
case $1 in
  *.deb) deb=$1 ;;
  *)
    (cd "$1" && cpack -G DEB >/dev/null)
    deb=$(ls "$1"/lmreport-tools_*_*.deb | head -n 1)
    ;;
esac

expected='./usr/bin/diskroom
./usr/bin/lmreport
./usr/share/doc/lmreport-tools/changelog.gz
./usr/share/doc/lmreport-tools/copyright
./usr/share/doc/lmreport-tools/examples/PAYROLL.LM
./usr/share/man/man1/diskroom.1.gz
./usr/share/man/man1/lmreport.1.gz'
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$files" = "$expected" ] || fail "package holds:
$files"

for field in Package:lmreport-tools Section:utils Maintainer: Description: Depends:; do
  dpkg-deb -f "$deb" "${field%%:*}" | grep -q "${field#*:}" || fail "control field $field"
done
version=$(dpkg-deb -f "$deb" Version)
[ "$version" = "$(sh "$(dirname "$0")/version.sh")" ] || fail "version $version is not the project's"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for page in lmreport diskroom; do
  gz=$unpacked/usr/share/man/man1/$page.1.gz
  # Byte 3 holds the flags (8: a file name follows), bytes 4-7 the time.
  header=$(od -An -tx1 -N8 "$gz" | tr -d ' \n')
  [ "${header:6:10}" = "0000000000" ] || fail "$page.1.gz carries a name or a time: $header"
  gzip -t "$gz" || fail "$page.1.gz is damaged"
done

if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" || fail "lintian"
fi
echo "package $(basename "$deb") checked"
