#!/bin/sh
# Runs Wine (wine64 on PATH, or where Debian puts it) without address space
# randomization. Wine maps its shared user data at a fixed address; with the
# layout randomized a host mapping sometimes holds that address already, and
# the start fails ("failed to map the shared user data", status 1) about one
# run in six hundred.
#   wine.sh PROGRAM [ARG...]
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
[ -x "$wine" ] || wine=/usr/lib64/wine/wine64
exec setarch "$(uname -m)" -R "$wine" "$@"
