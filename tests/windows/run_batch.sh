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
status=0
"$wine" cmd /c "$batch" $args || status=$?
# diskroom.bat leaves three JSON documents: CR LF line ends, valid under the
# schema, and the drive, directory, error and status of their runs.
case $batch in
  *diskroom.bat)
    here=$(cd "$(dirname "$0")" && pwd)
    for f in room.jsn dotted.jsn nodrive.jsn; do
      [ "$(tr -cd '\r' <"$f" | wc -c)" = "$(tr -cd '\n' <"$f" | wc -c)" ] ||
        { echo "FAIL: $f has a bare LF"; status=1; }
    done
    /usr/bin/python3 "$here/../validate_json.py" "$here/../../schema/diskroom.schema.json" \
      room.jsn dotted.jsn nodrive.jsn || status=1
    /usr/bin/python3 - room.jsn dotted.jsn nodrive.jsn <<'CHECK' || status=1
import json, sys
dot = {"number": 1, "message": "The drive's current directory ends in a component with a dot"}
none = {"number": 3, "message": "No such drive"}
want = [("Q", "Q:\\", -1, None, 0), ("Q", "Q:\\BUILD.OLD", 0, dot, 1), ("R", None, 0, none, 3)]
for name, expected in zip(sys.argv[1:], want):
    d = json.load(open(name, encoding="utf-8"))
    got = (d["drive"], d.get("current_directory"), d["required_bytes"], d.get("error"), d["status"])
    if got != expected:
        print(f"FAIL: {name} holds {got}")
        sys.exit(1)
print("json: as expected")
CHECK
    ;;
esac
exit $status
