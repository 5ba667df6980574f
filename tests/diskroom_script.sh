#!/bin/sh
# A user's script: branches on diskroom's exit status, as a batch job would
# before it copies files. Fails with a message when a branch is not the
# expected one. Usage: diskroom_script.sh PATH-TO-DISKROOM
set -u
diskroom=$1
case $diskroom in /*) ;; *) diskroom=$(pwd)/$diskroom ;; esac
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# check WHAT EXPECTED-BRANCH COMMAND...: runs the command and names its branch.
check() {
  what=$1 expected=$2
  shift 2
  "$@" >"$work/out"
  case $? in
    0) branch=room ;;
    1) branch=dotted ;;
    2) branch=short ;;
    3) branch=usage ;;
    *) branch=other ;;
  esac
  if [ "$branch" != "$expected" ]; then
    echo "FAIL: $what: took the $branch branch, expected $expected" >&2
    failures=$((failures + 1))
  fi
}

check "any room is more than -1 bytes" room "$diskroom" . -1
check "no drive has that much room" short "$diskroom" . 99999999999999999999
check "a single argument" usage "$diskroom" .
mkdir "$work/build.old"
check "a dotted working directory" dotted sh -c 'cd "$1/build.old" && "$2" . 0' sh "$work" "$diskroom"

# The line a script may show its user.
"$diskroom" . -1 >"$work/out"
case $(cat "$work/out") in
  " Total disk space available on drive .: "*" bytes.") ;;
  *) echo "FAIL: unexpected line: $(cat "$work/out")" >&2; failures=$((failures + 1)) ;;
esac

[ "$failures" -eq 0 ] && echo "diskroom script: all branches as expected"
exit "$failures"
