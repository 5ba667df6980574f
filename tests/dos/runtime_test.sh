#!/bin/sh
# Runs the runtime test built for the host and for DOS (in DOSBox) with the
# same words, and compares what they print: the DOS build with CR LF line
# ends, the same text otherwise, and the same exit status.
#   runtime_test.sh NATIVE-PROGRAM RUNTIME.COM
set -u
native=$1 dos=$2
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# run.sh writes the tail as a user would type it: one "two words" 50%, which
# DOS's start-up must split into the host's words again.
"$native" one "two words" 50% >"$work/native.out" 2>"$work/native.err"
native_status=$?
sed 's/$/\r/' "$work/native.out" >"$work/want.out"
sed 's/$/\r/' "$work/native.err" >"$work/want.err"
printf 'F\t\tone\ttwo words\t50%%\n' >"$work/runs.txt"
mkdir "$work/results"
(cd "$work" && "$here/run.sh" --many "$work/runs.txt" "$work/results" "$dos")
failed=0
cmp "$work/want.out" "$work/results/R0/OUT.TXT" || { diff "$work/want.out" "$work/results/R0/OUT.TXT" | sed -n 1,20p; failed=1; }
cmp "$work/want.err" "$work/results/R0/ERR.TXT" || failed=1
dos_status=$(tr -dc 0-9 <"$work/results/R0/RC.TXT")
[ "$dos_status" = "$native_status" ] || { echo "status $dos_status, not $native_status"; failed=1; }
[ $failed = 0 ] && echo "the DOS runtime prints what the host's C library prints"
exit $failed
