#!/usr/bin/env bash
# Makes the release twice, from two folders at two times, the second time
# without the package's tests, and checks it: the package and the zips come
# out byte for byte the same; project(),
# debian/changelog and NEWS.md name one version; each zip holds its files and
# no others, its text with CR LF line ends; the .exe files carry their
# version resource and manifest; the programs run on the example module, the
# .exe files under Wine and the .COM files in DOSBox, and report it as the
# package's lmreport does; the DOS zip passes check_dos_package.sh, the Debian
# package check_deb.sh; the web zip's page, opened in headless chromium,
# reports the example as the package's lmreport does; the npm package,
# installed from its tarball into a scratch project without a registry,
# does too; SHA256SUMS matches the five.
#   bash packaging/check_release.sh
# Needs what release.sh needs, with Wine (a prefix in WINEPREFIX or ~/.wine),
# DOSBox, unzip, chromium and the page tests' playwright-core
# (node tests/page/browser.mjs --install).
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
second=
# The second release, while it is being made, ends with this script.
# Its process group is its pid once setsid has run; before, the pid alone.
trap 'ended=$?
      if [ -n "$second" ]; then
        { kill -- -"$second" || kill "$second"; } 2>/dev/null || true
        wait "$second" || true
      fi
      rm -rf "$work"
      exit $ended' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

bash packaging/release.sh "$work/first" >/dev/null
# The second release a second later, so that a time stamp that leaks into
# a package shows as a difference. It only has to give the same bytes: the
# package's build skips its tests, which the first one ran. It is made
# while the first one's files are checked below, whose steps are mostly one
# process long (a browser, Wine, DOSBox, lintian), and compared at the end;
# in a session of its own, so that the trap above ends all of it.
sleep 1
DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }nocheck" \
  setsid bash packaging/release.sh "$work/second" </dev/null >"$work/second.log" 2>&1 &
second=$!
dist=$work/first
version=$(sh packaging/version.sh)
changelog=$(dpkg-parsechangelog -l debian/changelog -SVersion)
[ "$changelog" = "$version" ] ||
  fail "debian/changelog's newest entry is $changelog, project() says $version"
grep -q "^## $version\$" NEWS.md || fail "NEWS.md has no section for $version"
windows=$dist/lmreport-tools-$version-windows.zip
dos=$dist/LMREPORT.ZIP
deb=$dist/lmreport-tools_${version}_amd64.deb
webzip=$dist/lmreport-tools-$version-web.zip
tgz=$dist/lmreport-$version.tgz
for f in "$windows" "$dos" "$deb" "$webzip" "$tgz" "$dist/SHA256SUMS"; do [ -f "$f" ] || fail "no $(basename "$f")"; done
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS"
[ "$(wc -l <"$dist/SHA256SUMS")" = 5 ] || fail "SHA256SUMS does not list five files"

# unpack ZIP FOLDER EXPECTED-LIST: the zip's names, in order, are the list.
unpack() {
  local names
  names=$(unzip -Z1 "$1" | tr '\n' ' ')
  [ "$names" = "$3 " ] || fail "$(basename "$1") holds: $names"
  mkdir "$2"
  unzip -q "$1" -d "$2"
}
# crlf_only FILE: every line ends with CR LF, the last one included.
crlf_only() {
  [ -s "$1" ] || fail "$1 is empty"
  [ "$(tr -cd '\n' <"$1" | wc -c)" = "$(grep -c $'\r$' "$1")" ] || fail "$1 has a bare LF"
  [ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$1 does not end with CR LF"
}
# The Windows zip's files, all in one folder named after the package and
# version, without a dot (the dot rule of diskroom, which the read-me's batch
# example meets where the zip is unpacked).
top=lmreport-tools-${version//./_}
unpack "$windows" "$work/windows-zip" "$(printf "$top/%s " lmreport.exe diskroom.exe README.txt \
  lmreport.txt diskroom.txt lmreport.schema.json lmreport-layout.schema.json diskroom.schema.json \
  LICENSE.txt PAYROLL.LM |
  sed 's/ $//')"
[ "$(ls "$work/windows-zip")" = "$top" ] || fail "the Windows zip unpacks to: $(ls "$work/windows-zip")"
win=$work/windows-zip/$top
for schema in lmreport lmreport-layout diskroom; do
  cmp -s schema/$schema.schema.json "$win/$schema.schema.json" ||
    fail "the Windows zip's $schema.schema.json is not the schema"
done
for f in README.txt lmreport.txt diskroom.txt LICENSE.txt; do crlf_only "$win/$f"; done
# README.txt, read in Notepad or typed in an 80-column console, fits there.
awk '{ sub(/\r$/, "") } length > 79 { print FILENAME ":" FNR ": " length " columns"; bad = 1 }
     END { exit bad }' "$win/README.txt" >&2 || fail "README.txt is wider than 80 columns"
# The web zip's files, in one folder as well.
top=lmreport-tools-$version
unpack "$webzip" "$work/web-zip" "$top/lmreport.html $top/README.txt $top/LICENSE.txt $top/PAYROLL.LM"
[ "$(ls "$work/web-zip")" = "$top" ] || fail "the web zip unpacks to: $(ls "$work/web-zip")"
mv "$work/web-zip/$top" "$work/web"
for f in README.txt LICENSE.txt; do crlf_only "$work/web/$f"; done
awk '{ sub(/\r$/, "") } length > 79 { print FILENAME ":" FNR ": " length " columns"; bad = 1 }
     END { exit bad }' "$work/web/README.txt" >&2 || fail "the web zip's README.txt is wider than 80 columns"
grep -q "version $version" "$work/web/README.txt" || fail "the web zip's README.txt does not name the version"
grep -q "lmreport $version" "$work/web/lmreport.html" || fail "lmreport.html does not name the version"
for unpacked in "$win" "$work/web"; do
  cmp -s examples/PAYROLL.LM "$unpacked/PAYROLL.LM" || fail "$unpacked/PAYROLL.LM is not the example"
done
grep -q "lmreport-tools $version" "$win/lmreport.txt" ||
  fail "lmreport.txt does not name the package and its version"
grep -q "version $version" "$win/README.txt" || fail "README.txt does not name the version"
grep -q "$top" "$win/README.txt" || fail "README.txt does not name the folder $top"

# The .exe files say what they are: a resource section whose version
# information names the product and this version, and a manifest that runs
# them as invoker.
for exe in lmreport diskroom; do
  file=$win/$exe.exe
  # Captured first, then matched, so that no writer dies of SIGPIPE.
  x86_64-w64-mingw32-objdump -h "$file" >"$work/$exe.sections"
  grep -q ' \.rsrc ' "$work/$exe.sections" || fail "$exe.exe has no resources"
  strings -el "$file" >"$work/$exe.strings"
  for value in lmreport-tools "$version" "$exe.exe" "The lmreport developers"; do
    grep -qx -- "$value" "$work/$exe.strings" || fail "$exe.exe's version information lacks $value"
  done
  strings "$file" >"$work/$exe.ascii"
  grep -q 'requestedExecutionLevel level="asInvoker"' "$work/$exe.ascii" || fail "$exe.exe has no manifest"
done

# What the report of the example looks like from the native program, the
# Debian package's, in CR LF.
dpkg-deb -x "$deb" "$work/deb"
native=$work/deb/usr/bin/lmreport
mkdir "$work/module"
cp examples/PAYROLL.LM "$work/module/"
touch -d '2024-06-13 14:00 UTC' "$work/module/PAYROLL.LM"
(cd "$work/module" && TZ=UTC "$native" PAYROLL d s 2>/dev/null) |
  sed 's/$/\r/' >"$work/expected.txt"

# The page, in headless chromium, on the zip's example: the report and the
# document it saves are the package's lmreport's.
mkdir "$work/web-module"
cp "$work/web/PAYROLL.LM" "$work/web-module/"
touch -d '2024-06-13 14:00 UTC' "$work/web-module/PAYROLL.LM"
(cd "$work/web-module" && TZ=UTC "$native" PAYROLL.LM d s >"$work/web-expected.txt" 2>/dev/null &&
  TZ=UTC "$native" --json PAYROLL.LM d s >"$work/web-expected.json" 2>/dev/null) ||
  fail "the package's lmreport did not report the example"
node tests/page/check_page.mjs "$work/web/lmreport.html" "$work/web-module/PAYROLL.LM" \
  "$work/web-expected.txt" "$work/web-expected.json" || fail "lmreport.html reports the example otherwise"

# The npm package, installed from its tarball into a scratch project, offline
# and with a cache of its own (it has no dependencies), imported there by
# its name and run on the same example: the report and the document are the
# package's lmreport's.
project=$work/npm-project
mkdir "$project"
printf '{ "name": "scratch", "version": "0.0.0", "private": true, "type": "module" }\n' >"$project/package.json"
: >"$work/npmrc"
: >"$work/npmrc-global"
(cd "$project" && npm install "$tgz" --offline --no-audit --no-fund --cache "$work/npm-cache" \
  --userconfig "$work/npmrc" --globalconfig "$work/npmrc-global" >"$work/npm.log" 2>&1) ||
  { cat "$work/npm.log" >&2; fail "lmreport-$version.tgz does not install"; }
installed=$(cd "$project" && node -p 'require("./node_modules/lmreport/package.json").version')
[ "$installed" = "$version" ] || fail "the npm package's version is $installed"
cat >"$project/report.mjs" <<'EOF'
import { readFileSync, statSync, writeFileSync } from "node:fs";
import { loadLmreport } from "lmreport";
const [file, out] = process.argv.slice(2);
const lm = await loadLmreport();
const run = { name: "PAYROLL.LM", bytes: readFileSync(file), lastModified: statSync(file).mtimeMs, words: ["d", "s"] };
for (const json of [false, true]) {
  const { stdout, status } = lm.run({ ...run, json });
  if (status !== 0) process.exit(status);
  writeFileSync(`${out}.${json ? "json" : "txt"}`, stdout);
}
EOF
(cd "$project" && TZ=UTC node report.mjs "$work/web-module/PAYROLL.LM" "$work/npm-report") ||
  fail "the npm package did not report the example"
cmp -s "$work/web-expected.txt" "$work/npm-report.txt" || fail "the npm package reports the example otherwise"
cmp -s "$work/web-expected.json" "$work/npm-report.json" || fail "the npm package's document differs"

# The .exe files under Wine.
wine=$PWD/tests/windows/wine.sh
(cd "$work/module" && TZ=UTC WINEDEBUG=-all "$wine" "$win/lmreport.exe" PAYROLL d s \
  >"$work/windows-report.txt" 2>/dev/null) || fail "lmreport.exe did not complete"
cmp -s "$work/expected.txt" "$work/windows-report.txt" || fail "lmreport.exe reports otherwise"
status=0
# diskroom.exe in the folder as the zip unpacks it: its name passes the dot
# rule, so the current drive's line comes.
(cd "$win" && WINEDEBUG=-all "$wine" "$win/diskroom.exe" . -1 >"$work/windows-room.txt") ||
  status=$?
[ $status = 0 ] || fail "diskroom.exe . -1 in the unpacked folder ended with $status"
grep -q $'^ Total disk space available on drive .: [0-9]* bytes.\r$' "$work/windows-room.txt" ||
  fail "diskroom.exe printed: $(cat "$work/windows-room.txt")"

# The DOS zip, the FreeDOS package: its layout, names, description, and its
# programs run in DOSBox from the unpacked tree.
bash packaging/check_dos_package.sh "$dos" "$native"

bash packaging/check_deb.sh "$dist/lmreport-tools_${version}_amd64.changes"

status=0
wait "$second" || status=$?
second=
[ $status = 0 ] || { cat "$work/second.log" >&2; fail "the second release failed (status $status)"; }
for made in "$windows" "$dos" "$deb" "$webzip" "$tgz"; do
  cmp -s "$made" "$work/second/$(basename "$made")" || fail "$(basename "$made") is not reproducible"
done
echo "release $version checked: $(cd "$dist" && ls | tr '\n' ' ')"
