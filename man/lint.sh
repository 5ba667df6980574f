#!/bin/sh
# Lints manual pages with mandoc down to its style messages; any message
# fails, but for references to pages that this machine happens not to have
# installed (jq, sh, the other page of the pair) and for its stale database.
#   lint.sh MANDOC PAGE...
mandoc=$1
shift
out=$("$mandoc" -Tlint -Wstyle "$@" 2>&1)
left=$(printf '%s\n' "$out" | grep -v -e 'STYLE: referenced manual not found' \
  -e 'outdated mandoc.db lacks' -e '^$')
[ -z "$left" ] && exit 0
printf '%s\n' "$left" >&2
exit 1
