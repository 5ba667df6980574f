#!/bin/sh
# Runs a batch file under Wine's cmd, as a Windows user's batch job runs, with
# drive Q: made to hold a known folder (Q:\BUILD.OLD) and drive R: absent.
# Arguments after the batch file are Unix paths, handed over in Windows form.
# Usage: run_batch.sh WINE BATCH-FILE [PATH...]
set -eu
wine=$1 batch=$2
shift 2
winpath() {
  case $1 in /*) p=$1 ;; *) p=$(pwd)/$1 ;; esac
  printf 'Z:%s' "$p" | tr / '\\'
}
prefix=${WINEPREFIX:-$HOME/.wine}
"$wine" --prepare
work=$(mktemp -d)
mkdir "$work/BUILD.OLD"
ln -sfn "$work" "$prefix/dosdevices/q:"
rm -f "$prefix/dosdevices/r:"
trap 'rm -f "$prefix/dosdevices/q:"; rm -rf "$work"' EXIT
args=""
for path in "$@"; do args="$args $(winpath "$path")"; done
batch=$(winpath "$batch")
cd "$work"
# shellcheck disable=SC2086
"$wine" cmd /c "$batch" $args
