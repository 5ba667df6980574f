#!/bin/sh
# Runs the DOS batch jobs in DOSBox's own shell and checks what they logged
# and wrote: DISKROOM.BAT's branches on every status, and LMREPORT.BAT's
# report and copies, the report byte for byte the native program's.
#   run_batch.sh diskroom DISKROOM.COM FREE.COM
#   run_batch.sh lmreport LMREPORT.COM DOSRUN.COM NATIVE-LMREPORT MODULE
set -eu
here=$(cd "$(dirname "$0")" && pwd)
job=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c" "$work/d" "$work/e"
crlf() { sed 's/$/\r/'; }
for f in "$here"/*.BAT; do cp "$f" "$work/e/"; done

case $job in
  diskroom)
    cp "$2" "$work/d/DISKROOM.COM"
    mkdir "$work/c/TOOLS.OLD"
    mounts="mount c \"$work/c\" -freesize 1
mount d \"$work/d\"
mount e \"$work/e\"
mount q \"$work/q\" -freesize 3000"
    mkdir "$work/q"
    # What the emulator itself gives each drive (DOSBox and DOSBox-X differ):
    # FREE.COM's answer to function 36h, in a session of its own.
    cp "$3" "$work/d/FREE.COM"
    printf '%s\nD:\\FREE.COM C > E:\\FREE_C.TXT\nD:\\FREE.COM Q > E:\\FREE_Q.TXT\n' \
      "$mounts" >"$work/probe.txt"
    "$here/dosbox.sh" 60 "$work/probe.txt"
    c_free=$(cut -d ' ' -f 1 <"$work/e/FREE_C.TXT")
    q_free=$(cut -d ' ' -f 1 <"$work/e/FREE_Q.TXT")
    rm "$work/e/FREE_C.TXT" "$work/e/FREE_Q.TXT"
    sed -e "s/@C_FREE@/$c_free/g" -e "s/@C_LESS@/$((c_free - 1))/g" \
      -e "s/@Q_LESS@/$((q_free - 1))/g" "$here/DISKROOM.BAT" >"$work/e/DISKROOM.BAT"
    ;;
  lmreport)
    cp "$2" "$work/d/LMREPORT.COM"
    cp "$3" "$work/d/DOSRUN.COM"
    cp "$5" "$work/c/PAYROLL.LM"
    mkdir "$work/e/GOOD" "$work/e/MISSING" "$work/e/NUL"
    mounts="mount c \"$work/c\"
mount d \"$work/d\"
mount e \"$work/e\""
    ;;
esac
batch=$(echo "$job" | tr a-z A-Z).BAT
cat >"$work/autoexec.txt" <<AUTOEXEC
$mounts
c:
CALL E:\\$batch
AUTOEXEC
TZ=UTC "$here/dosbox.sh" 120 "$work/autoexec.txt"

failed=0
# expect FILE TEXT: the file holds exactly the text (given with LF line ends).
expect() {
  if ! printf '%s' "$2" | cmp -s - "$1"; then
    echo "FAIL: $1 is not as expected:"
    od -c "$1" 2>&1 | sed -n 1,20p
    failed=1
  fi
}
# expect_line FILE DRIVE BYTES: the file holds just diskroom's line.
expect_line() {
  printf ' Total disk space available on drive %s: %s bytes.\r\n' "$2" "$3" >"$work/line"
  if ! cmp -s "$work/line" "$1"; then
    echo "FAIL: $1 is not the line for drive $2 with $3 bytes:"
    od -c "$1" 2>&1 | sed -n 1,10p
    failed=1
  fi
}

case $job in
  diskroom)
    # DOSBox gives 1040384 bytes for -freesize 1 and 3145666048 (beyond 2 GiB)
    # for -freesize 3000; DOSBox-X 1048576 and at most 2013265920.
    expect "$work/e/LOG.TXT" "$(printf '%s\r\n' 'C 1000000: room' "c $c_free: short" \
      "C: $((c_free - 1)): room" "Q $((q_free - 1)): room" '. -1: room' \
      'R 0: no such drive or no bytes' 'quoted: short' 'C alone: usage' \
      'C 0: dot in the current directory' 'Q 0: room' done)
"
    expect_line "$work/e/C_ROOM.TXT" C "$c_free"
    expect_line "$work/e/C_SHORT.TXT" c "$c_free"
    expect_line "$work/e/C_COLON.TXT" C: "$c_free"
    expect_line "$work/e/Q_BIG.TXT" Q "$q_free"
    expect_line "$work/e/CURRENT.TXT" . "$c_free"
    expect_line "$work/e/C_QUOTE.TXT" C "$c_free"
    expect "$work/e/R_NONE.TXT" "some error"
    expect "$work/e/C_ALONE.TXT" ""
    expect "$work/e/C_DOT.TXT" ""
    expect_line "$work/e/Q_OTHER.TXT" Q "$q_free"
    [ "$(head -n 1 "$work/e/HELP.TXT")" = "$(printf 'Usage: diskroom DRIVE BYTES\r')" ] ||
      { echo "FAIL: DISKROOM /? printed: $(head -n 2 "$work/e/HELP.TXT")"; failed=1; }
    # The usage text names the document of the DOS package.
    [ "$(tail -n 1 "$work/e/HELP.TXT")" = "$(printf 'See DISKROOM.TXT.\r')" ] ||
      { echo "FAIL: DISKROOM /? ends: $(tail -n 1 "$work/e/HELP.TXT")"; failed=1; }
    expect "$work/e/VERSION.TXT" "$(printf 'diskroom %s\r' "$(sh "$here/../../packaging/version.sh")")
"
    # The JSON documents, exactly, then as a validator reads them.
    version=$(sh "$here/../../packaging/version.sh")
    json_head=$(printf '{\r\n  "program": "diskroom",\r\n  "version": "%s",\r' "$version")
    expect "$work/e/C_ROOM.JSN" "$json_head
$(printf '  "drive": "C",\r\n  "required_bytes": 1000000,\r\n  "current_directory": "C:\\\\",\r')
$(printf '  "free_bytes": %s,\r\n  "status": 0\r\n}\r' "$c_free")
"
    expect "$work/e/C_DOT.JSN" "$json_head
$(printf '  "drive": "C",\r\n  "required_bytes": 0,\r\n  "current_directory": "C:\\\\TOOLS.OLD",\r')
$(printf '  "error": {"number": 1, "message": "%s"},\r' "The drive's current directory ends in a component with a dot")
$(printf '  "status": 1\r\n}\r')
"
    expect "$work/e/R_NONE.JSN" "$json_head
$(printf '  "drive": "R",\r\n  "required_bytes": 0,\r\n  "error": {"number": 3, "message": "No such drive"},\r')
$(printf '  "status": 3\r\n}\r')
"
    /usr/bin/python3 "$here/../validate_json.py" "$here/../../schema/diskroom.schema.json" \
      "$work/e/C_ROOM.JSN" "$work/e/C_DOT.JSN" "$work/e/R_NONE.JSN" || failed=1
    ;;
  lmreport)
    banner=$(printf '%s\n' \
      'Vantorix(TM) for the PC-DOS(R) Environment Load Module Information, Version 1.17' \
      'Free software under the MIT License; it comes with no warranty.')
    expect "$work/e/LOG.TXT" "$(printf '%s\r\n' 'report: complete' 'missing: 19' \
      'null device: complete' done)
"
    (cd "$work/c" && TZ=UTC "$4" PAYROLL d s 2>/dev/null) | crlf >"$work/native.txt"
    expect "$work/e/GOOD/OUT.TXT" "$(cat "$work/native.txt")
"
    expect "$work/e/GOOD/ERR.TXT" "$(printf '%s\n' "$banner" | crlf)
"
    failure=$(printf '%s\n' "$banner" 'Unable to open input file NOSUCH.LM' 'Error 019 ...' | crlf)
    expect "$work/e/MISSING/OUT.TXT" "$failure
"
    expect "$work/e/MISSING/ERR.TXT" "$failure
"
    expect "$work/e/NUL/ERR.TXT" ""
    ;;
esac
[ $failed = 0 ] && echo "$job batch job: as expected"
exit $failed
