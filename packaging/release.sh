#!/usr/bin/env bash
# Makes the release artifacts of this tree in dist/ (or the folder given),
# each from a fresh build of its own:
#   lmreport-tools_<version>_amd64.deb     the Debian package, built from the
#                                          source package in debian/ with
#                                          dpkg-buildpackage, tests included
#   lmreport-tools-<version>-windows.zip   lmreport.exe, diskroom.exe,
#                                          README.txt, the manual pages as
#                                          lmreport.txt and diskroom.txt,
#                                          LICENSE.txt; text with CR LF
#   lmreport-tools-<version>-dos.zip       LMREPORT.COM, DISKROOM.COM, READ.ME,
#                                          LICENSE.TXT; text with CR LF
#   SHA256SUMS                             for the three
# All are reproducible: SOURCE_DATE_EPOCH is the time of the newest entry of
# debian/changelog unless it is set, the package's build takes it from there,
# and the zips' files carry it, with fixed modes, in a fixed order.
#   bash packaging/release.sh [DIST]
# Needs: cmake, g++, dpkg-dev, debhelper, the package's build dependencies
# (debian/control), MinGW-w64, clang, lld, llvm, mandoc, zip.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
dist=$(realpath -m "${1:-dist}")
builds=$(mktemp -d)
trap 'rm -rf "$builds"' EXIT
quiet() { "$@" >"$builds/log" 2>&1 || { cat "$builds/log" >&2; exit 1; }; }

epoch=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l debian/changelog -STimestamp)}
export SOURCE_DATE_EPOCH=$epoch

echo "building for Linux, Windows and DOS"
quiet cmake -S . -B "$builds/linux" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
quiet cmake --build "$builds/linux" -j2
quiet cmake -S . -B "$builds/windows" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s
quiet cmake --build "$builds/windows" -j2
quiet cmake -S . -B "$builds/dos" -DCMAKE_TOOLCHAIN_FILE=cmake/dos-i386-com.cmake \
  -DBUILD_TESTING=OFF
quiet cmake --build "$builds/dos" -j2
version=$(sh packaging/version.sh)

mkdir -p "$dist"
name=lmreport-tools
rm -f "$dist/${name}_${version}_amd64".* "$dist/${name}-dbgsym_${version}_amd64.deb" \
  "$dist/$name-$version-windows.zip" "$dist/$name-$version-dos.zip" "$dist/SHA256SUMS"
# The package from the tree's tracked files, as a distribution builds it.
mkdir -p "$builds/deb/$name-$version"
git ls-files -z | tar -c --null -T - | tar -x -C "$builds/deb/$name-$version"
(cd "$builds/deb/$name-$version" && quiet dpkg-buildpackage -us -uc -b)
cp "$builds/deb/${name}_${version}_amd64.deb" "$builds/deb/${name}_${version}_amd64.changes" \
  "$builds/deb/${name}_${version}_amd64.buildinfo" \
  "$builds/deb/${name}-dbgsym_${version}_amd64.deb" "$dist/"

# Text for Notepad and DOS's TYPE: CR LF line ends, the version filled in.
dos_text() { sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' "$1"; }
# A manual page as plain text, as the build renders it (man/CMakeLists.txt);
# the pages name the package and its version themselves.
page_text() { sed 's/$/\r/' "$1"; }

# zip_folder ZIP FILE...: the files of the staging folder, in that order,
# with one time and fixed modes, no extra fields.
zip_folder() {
  local zip=$1
  shift
  (
    cd "$stage"
    for f in "$@"; do
      case $f in *.exe | *.EXE | *.COM) chmod 755 "$f" ;; *) chmod 644 "$f" ;; esac
      touch -d "@$epoch" "$f"
    done
    TZ=UTC zip -X -q -D "$zip" "$@"
  )
}

stage=$builds/windows-zip
mkdir "$stage"
cp "$builds/windows/lmreport/lmreport.exe" "$builds/windows/diskroom/diskroom.exe" "$stage/"
dos_text packaging/README-windows.txt >"$stage/README.txt"
page_text "$builds/linux/man/lmreport.txt" >"$stage/lmreport.txt"
page_text "$builds/linux/man/diskroom.txt" >"$stage/diskroom.txt"
dos_text LICENSE >"$stage/LICENSE.txt"
cp examples/PAYROLL.LM "$stage/"
zip_folder "$dist/$name-$version-windows.zip" lmreport.exe diskroom.exe README.txt \
  lmreport.txt diskroom.txt LICENSE.txt PAYROLL.LM

stage=$builds/dos-zip
mkdir "$stage"
cp "$builds/dos/lmreport/LMREPORT.COM" "$builds/dos/diskroom/DISKROOM.COM" "$stage/"
dos_text packaging/READ.ME >"$stage/READ.ME"
page_text "$builds/linux/man/lmreport.txt" >"$stage/LMREPORT.TXT"
page_text "$builds/linux/man/diskroom.txt" >"$stage/DISKROOM.TXT"
dos_text LICENSE >"$stage/LICENSE.TXT"
cp examples/PAYROLL.LM "$stage/"
zip_folder "$dist/$name-$version-dos.zip" LMREPORT.COM DISKROOM.COM READ.ME LMREPORT.TXT \
  DISKROOM.TXT LICENSE.TXT PAYROLL.LM

(cd "$dist" && sha256sum "${name}_${version}_amd64.deb" "$name-$version-windows.zip" \
  "$name-$version-dos.zip" >SHA256SUMS)
echo "made in $dist:"
(cd "$dist" && ls -l "${name}_${version}_amd64.deb" "$name-$version-windows.zip" \
  "$name-$version-dos.zip" SHA256SUMS)
