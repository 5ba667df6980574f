#!/usr/bin/env bash
# Checks the Debian package that release.sh made from debian/: the files it
# holds, its control fields and version, manual pages compressed without name
# or time (gzip -9n), lintian at pedantic level with no error, warning or
# information left (an override in debian/ says why where a tag cannot be
# met), and the hardening of both programs by hardening-check.
#   bash packaging/check_deb.sh PACKAGE.changes
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
changes=$1
folder=$(dirname "$changes")
deb=$(ls "$folder"/lmreport-tools_*_amd64.deb)

expected='./usr/bin/diskroom
./usr/bin/lmreport
./usr/share/bash-completion/completions/diskroom
./usr/share/bash-completion/completions/lmreport
./usr/share/doc/lmreport-tools/NEWS.md.gz
./usr/share/doc/lmreport-tools/changelog.gz
./usr/share/doc/lmreport-tools/copyright
./usr/share/doc/lmreport-tools/examples/PAYROLL.LM
./usr/share/lintian/overrides/lmreport-tools
./usr/share/lmreport-tools/diskroom.schema.json
./usr/share/lmreport-tools/lmreport-layout.schema.json
./usr/share/lmreport-tools/lmreport.schema.json
./usr/share/man/man1/diskroom.1.gz
./usr/share/man/man1/lmreport.1.gz'
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$files" = "$expected" ] || fail "package holds:
$files"

# Each output is captured whole, then matched: a reader that quits at its
# first match would leave the writer to die of SIGPIPE under pipefail.
for field in Package:lmreport-tools Section:utils Maintainer: Description: Depends:; do
  value=$(dpkg-deb -f "$deb" "${field%%:*}")
  [[ $value == *"${field#*:}"* ]] || fail "control field $field: $value"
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
  gzip -dc "$gz" >"$unpacked/$page.1"
  grep -q "^\.Os lmreport-tools $version\$" "$unpacked/$page.1" || fail "$page.1 does not name the package"
done

tags=$(lintian --pedantic -I "$changes" 2>/dev/null | grep -E '^[EWI]: ' || true)
[ -z "$tags" ] || fail "lintian:
$tags"

# Every protection on both programs: PIE, stack protector, fortify, RELRO and
# bindnow. lmreport has no call that can take a fortified form
# (debian/lmreport-tools.lintian-overrides says why); control flow protection
# is not among this distribution's flags.
hardening-check --quiet --nocfprotection "$unpacked/usr/bin/diskroom" ||
  fail "diskroom is not hardened"
hardening-check --quiet --nocfprotection --nofortify "$unpacked/usr/bin/lmreport" ||
  fail "lmreport is not hardened"
echo "package $(basename "$deb") checked"
