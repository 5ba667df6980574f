#!/bin/sh
# Runs lmreport.wasm under Node's WASI as the test suite runs a native
# program: the words as they are, the working folder as the program's, the
# host's file system open at "/", standard output, standard error and the
# exit status the program's own, local time that of TZ (wasi_run.cjs says
# how). A closed standard output stays closed for the program: Node itself
# would open /dev/null in its place before the runner could tell.
#   wasi_run.sh PROGRAM.wasm [WORD...]
#   wasi_run.sh --serve PROGRAM.wasm   runs the program for each request on
#                                      standard input (wasi_run.cjs says how)
set -u
if [ "${1:-}" = --serve ]; then
  exec "${NODE:-node}" --no-warnings --expose-gc "$(dirname "$0")/wasi_run.cjs" "$@"
fi
if [ -e "/proc/$$/fd/1" ] || [ ! -d "/proc/$$/fd" ]; then
  output=--output
else
  output=--closed-output
fi
# Node calls its WASI experimental and says so on standard error, which the
# program's own would then not be; --no-warnings keeps it quiet.
exec "${NODE:-node}" --no-warnings "$(dirname "$0")/wasi_run.cjs" "$output" "$@"
