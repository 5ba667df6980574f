#!/bin/sh
# Installs the build into a temporary prefix, as a user would, and runs the
# installed programs and reads their manual pages from there.
# Usage: install_test.sh BUILD-DIR EXAMPLE-MODULE DOCS
# DOCS is 1 when the build installs the documents (LMREPORT_INSTALL_DOCS).
set -eu
build=$1 example=$2 docs=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
files="bin/lmreport bin/diskroom share/man/man1/lmreport.1.gz share/man/man1/diskroom.1.gz
  share/bash-completion/completions/lmreport share/bash-completion/completions/diskroom
  share/lmreport-tools/diskroom.schema.json share/lmreport-tools/lmreport-layout.schema.json share/lmreport-tools/lmreport.schema.json"
[ "$docs" = 1 ] && files="$files share/doc/lmreport-tools/LICENSE share/doc/lmreport-tools/NEWS.md
  share/doc/lmreport-tools/examples/PAYROLL.LM"
for f in $files; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done

"$prefix/bin/lmreport" "$example" d s >"$prefix/report" 2>/dev/null || fail "lmreport exit status $?"
grep -q '^Load Module: PAYROLL$' "$prefix/report" || fail "no report from the installed lmreport"
grep -q '^ 00 00 0002 0010 0000 FORMAT_CHECK$' "$prefix/report" || fail "no symbol listing"

status=0
"$prefix/bin/diskroom" . -1 >"$prefix/room" || status=$?
[ "$status" -eq 0 ] || fail "diskroom exit status $status"
grep -q '^ Total disk space available on drive \.: [0-9]* bytes\.$' "$prefix/room" || fail "diskroom line"

gzip -dc "$prefix/share/man/man1/lmreport.1.gz" >"$prefix/page"
grep -q '^\.Nm lmreport$' "$prefix/page" || fail "lmreport page"
echo "installed and ran from $prefix"
