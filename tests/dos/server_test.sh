#!/bin/sh
# dosbox-x.js --serve runs each session as the runner alone would: the same
# files left, in the time zone of the runner that asked (not the server's),
# with host folders named relative to the runner's folder; a failed session
# fails its runner with status 1 and the message; COMMAND's status and the
# signal that ended it are the server's (as 128 and its number); and the
# server's folder goes.
#   server_test.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
runner="node --liftoff-only $here/dosbox-x.js"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A file of a fixed time, listed by DIR, which prints it in local time, and
# a file the session makes.
mkdir "$work/one" "$work/served"
for d in one served; do
  printf 'x\r\n' >"$work/$d/STAMP.TXT"
  touch -d '2024-03-31 00:59:00 UTC' "$work/$d/STAMP.TXT"
done
cat >"$work/autoexec.txt" <<'AUTOEXEC'
mount c "drive"
c:
dir STAMP.TXT > LIST.TXT
echo made > MADE.TXT
AUTOEXEC

# Alone, in Berlin, where 00:59 UTC that night is 01:59 local time.
mkdir "$work/alone"
ln -s ../one "$work/alone/drive"
(cd "$work/alone" && TZ=Europe/Berlin $runner 60 ../autoexec.txt) || fail "the session alone failed"
grep -q ' 1:59a' "$work/one/LIST.TXT" || fail "DIR alone did not list 01:59: $(cat "$work/one/LIST.TXT")"

# Through a server that itself runs in UTC, asked from another folder.
mkdir "$work/asker"
ln -s ../served "$work/asker/drive"
TZ=UTC $runner --serve -- sh -c "cd '$work/asker' && TZ=Europe/Berlin $runner 60 ../autoexec.txt" ||
  fail "the session through the server failed"
for f in LIST.TXT MADE.TXT STAMP.TXT; do
  cmp -s "$work/one/$f" "$work/served/$f" || fail "$f differs between the session alone and through the server"
done

# A failed session: the runner's status 1 and its message, the server's
# failure none of it.
status=0
$runner --serve -- sh -c "$runner 60 '$work/none.txt' 2>'$work/err.txt'; echo \$? >'$work/status.txt'" ||
  status=$?
[ "$status" = 0 ] || fail "the server failed with $status for a session's failure"
[ "$(cat "$work/status.txt")" = 1 ] || fail "a failed session's runner ended with $(cat "$work/status.txt"), not 1"
grep -q "^dosbox-x.js: .*ENOENT" "$work/err.txt" || fail "no message for the failed session: $(cat "$work/err.txt")"

# COMMAND's status, and the signal that ended it; no folder left in the
# servers' own folder for temporary files.
mkdir "$work/tmp"
status=0
TMPDIR=$work/tmp $runner --serve -- sh -c 'exit 7' || status=$?
[ "$status" = 7 ] || fail "the server ended with $status for a command's 7"
for signal in TERM:143 PIPE:141 USR1:138; do
  status=0
  TMPDIR=$work/tmp $runner --serve -- sh -c "kill -${signal%:*} \$\$" 2>/dev/null || status=$?
  [ "$status" = "${signal#*:}" ] || fail "the server ended with $status for a command ended by ${signal%:*}"
done
[ -z "$(ls -A "$work/tmp")" ] || fail "the server left behind: $(ls -A "$work/tmp")"
echo "the server's sessions are the runner's own"
