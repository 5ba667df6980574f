#!/bin/sh
# Runs a test program whose Windows programs read a drive's free space with
# its temporary folders (TMPDIR) on a Wine drive of their own, S:, a small
# tmpfs that nothing else writes: Wine names a folder there S:\..., so a
# program run in one reads the free space of the tmpfs, which stands still.
# On the shared disk (Wine's Z:, the host's /) the figure moves with every
# other program's writes: a Wine prefix made or removed beside the tests is
# some 700 MB, more than the tests allow between two readings.
# Mounting needs root: elsewhere the folders stay on the shared disk, unless
# --required is given, which makes that a failure.
#   quiet_drive.sh [--required] WINE PROGRAM [ARG...]
set -u
required=false
if [ "$1" = --required ]; then
  required=true
  shift
fi
wine=$1
shift
"$wine" --prepare || exit 1
quiet=$(mktemp -d)
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=4m tmpfs "$quiet" 2>/dev/null; then
  prefix=${WINEPREFIX:-$HOME/.wine}
  ln -sfn "$quiet" "$prefix/dosdevices/s:"
  # Detached at once: Wine's services, started by the first program of the
  # prefix, keep that program's folder as theirs for a few seconds more.
  trap 'rm -f "$prefix/dosdevices/s:"; umount -l "$quiet"; rmdir "$quiet"' EXIT
  mkdir "$quiet/tmp"
  export TMPDIR="$quiet/tmp"
elif $required; then
  rmdir "$quiet"
  echo "quiet_drive.sh: cannot mount a tmpfs here (root may), and the quiet drive is required" >&2
  exit 1
else
  rmdir "$quiet"
  echo "quiet_drive.sh: cannot mount a tmpfs here: free space is read on the shared disk"
fi
status=0
"$@" || status=$?
exit $status
