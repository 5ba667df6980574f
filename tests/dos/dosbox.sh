#!/bin/sh
# Runs DOSBox headless on the settings in dosbox.conf with the autoexec lines
# of a file, then exits it, waiting at most SECONDS: a program that hangs
# hangs DOSBox, and DOSBox may ignore the TERM signal, so KILL follows 5 s
# later. DOSBox itself always exits 0, so the caller judges the run by
# the files it left. Its settings are written to a home folder of its own.
#   dosbox.sh SECONDS AUTOEXEC-FILE
# With DOS_EMULATOR=dosbox-x the run goes to DOSBox-X under Node instead
# (dosbox-x.js), with the same contract. Node compiles DOSBox-X's module with
# its baseline compiler alone (--liftoff-only): a run is over before the
# optimising compiler's work on the whole module would pay, which cost more
# than a second of CPU a start and slowed the runs while it went on.
# DOSBOX_NO_SPLASH may name the build's dosbox_no_splash.so (no_splash.cpp),
# which DOSBox then preloads to start without its logo's 0.6 s busy wait;
# the DOS build's tests name it.
set -eu
seconds=$1
autoexec=$2
if [ "${DOS_EMULATOR:-dosbox}" = dosbox-x ]; then
  command -v node >/dev/null || { echo "dosbox.sh: DOSBox-X needs Node (Debian: nodejs)" >&2; exit 2; }
  exec timeout -k 5 "$((seconds + 30))" node --liftoff-only "$(dirname "$0")/dosbox-x.js" "$seconds" "$autoexec"
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
{
  cat "$(dirname "$0")/dosbox.conf"
  printf '[autoexec]\n'
  cat "$autoexec"
  printf 'exit\n'
} >"$home/dosbox.conf"
# The preload, where there is one; the loader splits LD_PRELOAD at blanks
# and colons, so a path that holds one is not preloaded, and DOSBox shows
# its logo as it does without the library.
set --
if [ -n "${DOSBOX_NO_SPLASH:-}" ]; then
  [ -f "$DOSBOX_NO_SPLASH" ] || { echo "dosbox.sh: DOSBOX_NO_SPLASH names no file: $DOSBOX_NO_SPLASH" >&2; exit 2; }
  case $DOSBOX_NO_SPLASH in
    *[' :']*) ;;
    *) set -- env "LD_PRELOAD=$DOSBOX_NO_SPLASH" ;;
  esac
fi
HOME=$home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  timeout -k 5 "$seconds" "$@" "${DOSBOX:-dosbox}" -conf "$home/dosbox.conf" -exit \
  >/dev/null 2>&1 </dev/null || true
