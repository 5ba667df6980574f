#!/bin/sh
# Runs a Windows program under Wine (wine64 on PATH, or where Debian puts it)
# as the tests need it, for any user, whether or not Wine has run before:
#   - without address space randomization: Wine maps its shared user data at
#     a fixed address; with the layout randomized a host mapping sometimes
#     holds that address already, and the start fails ("failed to map the
#     shared user data", status 1) about one run in six hundred;
#   - with Wine's own messages off (WINEDEBUG), no installer dialog for .NET
#     or Gecko, and no bus driver for USB and HID devices, winebus.sys
#     (WINEDLLOVERRIDES), unless the caller set them: no program here uses
#     such a device, and the driver's watch for them wakes every millisecond
#     or so, 5% of a core for as long as the Wine server runs;
#   - in a prefix (WINEPREFIX, or ~/.wine) made first, once, quietly, so that
#     the first run's messages never mix into a program's output;
#   - with a Wine server that holds none of the caller's streams.
#   wine.sh PROGRAM [ARG...]
#   wine.sh --prepare        only makes the prefix
# Found without a subshell, as setarch runs without uname: the tests start
# Wine thousands of times, and each process started here adds to every run.
for wine in wine64 wine /usr/lib/wine/wine64 /usr/lib64/wine/wine64; do
  command -v "$wine" >/dev/null && break
done
for wineserver in wineserver wineserver64 /usr/lib/wine/wineserver64 /usr/lib64/wine/wineserver64; do
  command -v "$wineserver" >/dev/null && break
done
: "${WINEDEBUG:=-all}"
: "${WINEDLLOVERRIDES:=mscoree,mshtml=;winebus.sys=d}"
export WINEDEBUG WINEDLLOVERRIDES
prefix=${WINEPREFIX:-$HOME/.wine}
if [ ! -f "$prefix/system.reg" ]; then
  # Tests run in parallel: one makes the prefix, the others wait for it.
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      setarch -R "$wine" wineboot --init >/dev/null 2>&1
      "$wineserver" -w
    fi
  ) 9>"${TMPDIR:-/tmp}/lmreport-wine-prefix-$(id -u).lock"
fi
[ "${1:-}" = "--prepare" ] && exit 0
# The Wine server, started here with no stream of the caller's (or found
# running: it then declines to start): a server that the program's own start
# began would hold the caller's output open until it ends, seconds after
# the last Wine program, so a test's output would not end with its run.
"$wineserver" </dev/null >/dev/null 2>&1 || true
exec setarch -R "$wine" "$@"
