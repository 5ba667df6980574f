#!/usr/bin/env bash
# Makes the release artifacts of this tree in dist/ (or the folder given),
# each from a fresh build of its own:
#   lmreport-tools_<version>_amd64.deb     the Debian package, built from the
#                                          source package in debian/ with
#                                          dpkg-buildpackage, its tests run
#                                          unless DEB_BUILD_OPTIONS has
#                                          nocheck; beside it the -dbgsym
#                                          package, .changes and .buildinfo
#   lmreport-tools-<version>-windows.zip   in lmreport-tools-<version with
#                                          "_" for ".">\ (lmreport-tools-1_2_0\),
#                                          lmreport.exe, diskroom.exe,
#                                          README.txt, the manual pages as
#                                          lmreport.txt and diskroom.txt, the
#                                          JSON Schemas lmreport.schema.json,
#                                          lmreport-layout.schema.json and
#                                          diskroom.schema.json,
#                                          LICENSE.txt and PAYROLL.LM; text
#                                          with CR LF
#   LMREPORT.ZIP                           the FreeDOS package lmreport:
#                                          APPINFO\LMREPORT.LSM (its version
#                                          inside), BIN\LMREPORT.COM and
#                                          BIN\DISKROOM.COM, and in
#                                          DOC\LMREPORT\ READ.ME, the manual
#                                          pages as LMREPORT.TXT and
#                                          DISKROOM.TXT, the JSON Schemas as
#                                          LMREPORT.JSN, LMLAYOUT.JSN and
#                                          DISKROOM.JSN,
#                                          LICENSE.TXT and PAYROLL.LM; names
#                                          8.3, Deflate, text with CR LF
#   lmreport-tools-<version>-web.zip       in lmreport-tools-<version>/,
#                                          lmreport.html (the page, the
#                                          WebAssembly lmreport inside it),
#                                          README.txt, LICENSE.txt and
#                                          PAYROLL.LM; text with CR LF
#   lmreport-<version>.tgz                 the npm package lmreport, made by
#                                          npm pack from the web build's
#                                          npm/: the JavaScript API, its
#                                          TypeScript declarations,
#                                          lmreport.wasm, the JSON Schema
#   SHA256SUMS                             for the five
# All are reproducible: SOURCE_DATE_EPOCH is the time of the newest entry of
# debian/changelog unless it is set, the package's build takes it from there,
# and the zips' files carry it, with fixed modes, in a fixed order.
#   bash packaging/release.sh [DIST]
# Needs: cmake, ninja-build, g++, dpkg-dev, debhelper, the package's build dependencies
# (debian/control), MinGW-w64, clang, lld, llvm, wasi-libc, libc++-14-dev-wasm32,
# libc++abi-14-dev-wasm32, libclang-rt-14-dev-wasm32, nodejs, npm, mandoc, zip.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$(pwd -P)
dist=$(realpath -m "${1:-dist}")
builds=$(mktemp -d)
trap 'rm -rf "$builds"' EXIT
quiet() { "$@" >"$builds/log" 2>&1 || { cat "$builds/log" >&2; exit 1; }; }
version=$(sh packaging/version.sh)
name=lmreport-tools

# The source package's tree, first of all: in a git checkout its tracked
# files, as a distribution builds it; in any other source tree (an archive,
# a tarball) its files less what builds and releases leave in it.
tree=$builds/deb/$name-$version
mkdir -p "$tree"
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$source" ]; then
  git ls-files -z | tar -c --null -T -
else
  tar -c --anchored --exclude='./build*' --exclude=./bench/out --exclude=./dist \
    --exclude="./${dist#"$source"/}" --exclude='./obj-*' --exclude=./debian/.debhelper \
    --exclude=./debian/files --exclude=./debian/lmreport-tools \
    --exclude='./debian/*.substvars' --exclude='./debian/*.debhelper.log' \
    --exclude=./debian/debhelper-build-stamp .
fi | tar -x -C "$tree"

epoch=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l debian/changelog -STimestamp)}
export SOURCE_DATE_EPOCH=$epoch

# Ninja builds on as many cores as this process may use; so does the
# package's build, unless DEB_BUILD_OPTIONS says otherwise.
echo "building for Linux, Windows, DOS and the web"
# Of the native build the zips take the manual pages as text alone; the
# package holds the native programs.
quiet cmake -S . -B "$builds/linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
quiet cmake --build "$builds/linux" --target manual_pages
quiet cmake -S . -B "$builds/windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s
quiet cmake --build "$builds/windows"
quiet cmake -S . -B "$builds/dos" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/dos-i386-com.cmake \
  -DBUILD_TESTING=OFF
quiet cmake --build "$builds/dos"
quiet cmake -S . -B "$builds/web" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-Wl,--strip-all
quiet cmake --build "$builds/web"
[ -f "$builds/web/lmreport.html" ] || { echo "the web build made no lmreport.html (Node missing?)" >&2; exit 1; }

mkdir -p "$dist"
rm -f "$dist/${name}_${version}_amd64".* "$dist/${name}-dbgsym_${version}_amd64.deb" \
  "$dist/$name-$version-windows.zip" "$dist/LMREPORT.ZIP" "$dist/$name-$version-web.zip" \
  "$dist/lmreport-$version.tgz" "$dist/SHA256SUMS"
jobs=()
case " ${DEB_BUILD_OPTIONS:-} " in *" parallel="*) ;; *) jobs=(-j"$(nproc)") ;; esac
(cd "$tree" && quiet dpkg-buildpackage -us -uc -b "${jobs[@]}")
cp "$builds/deb/${name}_${version}_amd64.deb" "$builds/deb/${name}_${version}_amd64.changes" \
  "$builds/deb/${name}_${version}_amd64.buildinfo" \
  "$builds/deb/${name}-dbgsym_${version}_amd64.deb" "$dist/"

# The Windows zip's one folder: the package and version without a dot, since
# diskroom answers 1 (the dot rule) in a folder whose name holds one, and the
# read-me's batch example runs where the zip was unpacked.
windows_top=$name-${version//./_}

# Text for Notepad and DOS's TYPE: CR LF line ends, the version, the Windows
# zip's folder and the release's date filled in.
day=$(date -u -d "@$epoch" +%Y-%m-%d)
dos_text() {
  sed -e "s/@VERSION@/$version/g" -e "s/@FOLDER@/$windows_top/g" -e "s/@DATE@/$day/g" \
    -e 's/$/\r/' "$1"
}
# A manual page as plain text, as the build renders it (man/CMakeLists.txt);
# the pages name the package and its version themselves.
page_text() { sed 's/$/\r/' "$1"; }

# zip_folder [-k] ZIP FILE...: the files of the staging folder, in that
# order, with one time and fixed modes, no extra fields; with -k as a DOS
# zip (DOS attributes, Deflate at its best).
zip_folder() {
  local options=
  if [ "$1" = -k ]; then
    options="-k -9 -Z deflate"
    shift
  fi
  local zip=$1
  shift
  (
    cd "$stage"
    for f in "$@"; do
      case $f in *.exe | *.EXE | *.COM) chmod 755 "$f" ;; *) chmod 644 "$f" ;; esac
      touch -d "@$epoch" "$f"
    done
    # shellcheck disable=SC2086
    TZ=UTC zip -X -q -D $options "$zip" "$@"
  )
}

# The Windows zip holds one folder named after the package and version, so
# that unpacking it puts nothing loose beside what is already there.
stage=$builds/windows-zip
top=$windows_top
win=$stage/$top
mkdir -p "$win"
cp "$builds/windows/lmreport/lmreport.exe" "$builds/windows/diskroom/diskroom.exe" "$win/"
dos_text packaging/README-windows.txt >"$win/README.txt"
page_text "$builds/linux/man/lmreport.txt" >"$win/lmreport.txt"
page_text "$builds/linux/man/diskroom.txt" >"$win/diskroom.txt"
dos_text LICENSE >"$win/LICENSE.txt"
cp schema/lmreport.schema.json schema/lmreport-layout.schema.json schema/diskroom.schema.json \
  examples/PAYROLL.LM "$win/"
zip_folder "$dist/$name-$version-windows.zip" "$top/lmreport.exe" "$top/diskroom.exe" \
  "$top/README.txt" "$top/lmreport.txt" "$top/diskroom.txt" "$top/lmreport.schema.json" \
  "$top/lmreport-layout.schema.json" "$top/diskroom.schema.json" "$top/LICENSE.txt" "$top/PAYROLL.LM"

# The DOS zip is the FreeDOS package lmreport, laid out as its package
# manager installs it: the description in APPINFO, the programs in BIN, the
# documents in DOC\LMREPORT. The package manager takes the package's name
# from the zip's, so the zip is LMREPORT.ZIP and its version is in the LSM.
stage=$builds/dos-zip
mkdir -p "$stage/APPINFO" "$stage/BIN" "$stage/DOC/LMREPORT"
dos_text packaging/LMREPORT.LSM >"$stage/APPINFO/LMREPORT.LSM"
cp "$builds/dos/lmreport/LMREPORT.COM" "$builds/dos/diskroom/DISKROOM.COM" "$stage/BIN/"
doc=$stage/DOC/LMREPORT
dos_text packaging/READ.ME >"$doc/READ.ME"
page_text "$builds/linux/man/lmreport.txt" >"$doc/LMREPORT.TXT"
page_text "$builds/linux/man/diskroom.txt" >"$doc/DISKROOM.TXT"
dos_text LICENSE >"$doc/LICENSE.TXT"
# The JSON Schemas of the --json documents, in 8.3 names.
cp schema/lmreport.schema.json "$doc/LMREPORT.JSN"
cp schema/lmreport-layout.schema.json "$doc/LMLAYOUT.JSN"
cp schema/diskroom.schema.json "$doc/DISKROOM.JSN"
cp examples/PAYROLL.LM "$doc/"
zip_folder -k "$dist/LMREPORT.ZIP" APPINFO/LMREPORT.LSM BIN/LMREPORT.COM BIN/DISKROOM.COM \
  DOC/LMREPORT/READ.ME DOC/LMREPORT/LMREPORT.TXT DOC/LMREPORT/DISKROOM.TXT \
  DOC/LMREPORT/LMREPORT.JSN DOC/LMREPORT/LMLAYOUT.JSN DOC/LMREPORT/DISKROOM.JSN \
  DOC/LMREPORT/LICENSE.TXT \
  DOC/LMREPORT/PAYROLL.LM

# The web zip: the page, opened from disk in a browser, in one folder named
# after the package and version, with its read-me, the licence and the
# example to open.
stage=$builds/web-zip
top=$name-$version
web=$stage/$top
mkdir -p "$web"
cp "$builds/web/lmreport.html" "$web/"
dos_text packaging/README-web.txt >"$web/README.txt"
dos_text LICENSE >"$web/LICENSE.txt"
cp examples/PAYROLL.LM "$web/"
zip_folder "$dist/$name-$version-web.zip" "$top/lmreport.html" "$top/README.txt" \
  "$top/LICENSE.txt" "$top/PAYROLL.LM"

# The npm package, as the web build laid it out; npm pack gives its files
# one time and fixed modes, and needs no registry (it has no dependencies).
# The folder is named by its absolute path, which npm cannot take for a
# repository's, and no user's or global npm settings are read.
: >"$builds/npmrc"
: >"$builds/npmrc-global"
quiet npm pack "$builds/web/npm" --pack-destination "$dist" --offline --cache "$builds/npm-cache" \
  --userconfig "$builds/npmrc" --globalconfig "$builds/npmrc-global"
[ -f "$dist/lmreport-$version.tgz" ] || { echo "npm pack made no lmreport-$version.tgz" >&2; exit 1; }

(cd "$dist" && sha256sum "${name}_${version}_amd64.deb" "$name-$version-windows.zip" \
  LMREPORT.ZIP "$name-$version-web.zip" "lmreport-$version.tgz" >SHA256SUMS)
echo "made in $dist:"
(cd "$dist" && ls -l "${name}_${version}_amd64.deb" "$name-$version-windows.zip" \
  LMREPORT.ZIP "$name-$version-web.zip" "lmreport-$version.tgz" SHA256SUMS)
