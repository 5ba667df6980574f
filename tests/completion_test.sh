#!/usr/bin/env bash
# Drives the bash completions of both programs as bash calls them on a Tab:
# COMP_WORDS and COMP_CWORD set, the function named by `complete` called, and
# COMPREPLY compared, in order of sorting, with what a user should be offered,
# in a folder of known files.
# Usage: completion_test.sh LMREPORT-COMPLETION DISKROOM-COMPLETION
set -u
source "$1"
source "$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch PAYROLL.LM TAXES.lm notes.txt
mkdir build OLD.DIR MOD.LM OLD.DIR/INNER
touch OLD.DIR/PROG.LM OLD.DIR/readme

failed=0
# expect "WORDS..." EXPECTED: completes the last of WORDS (the line typed so
# far, the word under the cursor last, maybe empty); EXPECTED is the
# candidates, sorted, separated by blanks.
expect() {
    local line=$1 wanted=$2
    eval "COMP_WORDS=($line)"
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    local registration function
    registration=$(complete -p "${COMP_WORDS[0]}" 2>/dev/null)
    function=$(sed -n 's/.*-F \([^ ]*\).*/\1/p' <<<"$registration")
    if [[ -z $function ]]; then
        echo "FAIL: no completion for ${COMP_WORDS[0]}"
        failed=1
        return
    fi
    COMPREPLY=()
    "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort | tr '\n' ' ')
    got=${got% }
    if [[ $got != "$wanted" ]]; then
        echo "FAIL: $line: offered [$got], expected [$wanted]"
        failed=1
    fi
}

# lmreport: load modules and folders first, option words on a -, then the
# listing words, a tag not counted.
expect "lmreport ''" "MOD.LM OLD.DIR PAYROLL.LM TAXES.lm build"
expect "lmreport P" "PAYROLL.LM"
expect "lmreport T" "TAXES.lm"
expect "lmreport n" ""
expect "lmreport OLD.DIR/" "OLD.DIR/INNER OLD.DIR/PROG.LM"
expect "lmreport -" "--help --json --layout --layout-json --version -h"
expect "lmreport --json P" "PAYROLL.LM"
expect "lmreport --json -" ""
expect "lmreport --json PAYROLL ''" "dir"
expect "lmreport --json PAYROLL dir '~T' ''" "sym"
expect "lmreport --layout P" "PAYROLL.LM"
expect "lmreport --layout-json PAYROLL ''" "dir"
expect "lmreport --v" "--version"
expect "lmreport PAYROLL ''" "dir"
expect "lmreport PAYROLL d" "dir"
expect "lmreport PAYROLL x" ""
expect "lmreport PAYROLL dir ''" "sym"
expect "lmreport PAYROLL dir s" "sym"
expect "lmreport PAYROLL '~PAY' ''" "dir"
expect "lmreport PAYROLL '~PAY' dir ''" "sym"
expect "lmreport PAYROLL dir '~PAY' ''" "sym"
expect "lmreport PAYROLL '~PAY' '~B' ''" "sym"
expect "lmreport PAYROLL dir sym ''" ""
expect "lmreport PAYROLL dir '~'" ""
expect "lmreport --help ''" ""

# diskroom: folders, each named with a /, option words on a -, no bytes.
expect "diskroom ''" "./MOD.LM ./OLD.DIR ./build"
expect "diskroom b" "./build"
expect "diskroom ./b" "./build"
expect "diskroom OLD.DIR/" "OLD.DIR/INNER"
expect "diskroom -" "--help --json --version -h"
expect "diskroom --j" "--json"
expect "diskroom --json b" "./build"
expect "diskroom --json ./build ''" ""
expect "diskroom ./build ''" ""
exit $failed
