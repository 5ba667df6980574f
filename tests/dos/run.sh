#!/bin/sh
# Runs a DOS program in DOSBox as the test suite runs a native one: the
# working directory is drive C:, standard output goes where this script's own
# goes (a file or pipe becomes a file, /dev/null the NUL device, a terminal
# the console, a closed one stays closed), standard error comes back on this
# script's, and the program's exit status becomes this script's.
#   run.sh PROGRAM.COM [ARG...]
# Many runs in one DOSBox session:
#   run.sh --many LIST RESULTS PROGRAM.COM
# LIST holds one run a line: where its standard output goes, the folder of
# drive C: it runs in, then each of its words, each after a tab. Its output
# goes to a file (F), the NUL device (N) or the console (T), or the handle is
# closed (C). The folder is empty for C:\ itself, or a DOS name of one to
# eight of A-Z, 0-9 and _ (RUN.BAT changes to it with CD); any other line
# fails the whole batch. Run n leaves its error output and status in
# RESULTS/R<n>/ERR.TXT and RC.TXT, and its output, when it goes to a file, in
# OUT.TXT there.
# DOSRUN_COM names the helper that redirects the handles (DOSRUN.COM).
set -u
# Where standard output goes, told before anything here opens a file or a
# pipe, since a closed handle 1 would be the first one taken.
if [ -t 1 ]; then
  mode=T
elif [ ! -e "/proc/$$/fd/1" ]; then
  mode=C
elif [ "$(readlink "/proc/$$/fd/1")" = /dev/null ]; then
  mode=N
else
  mode=F
fi
# DOS_MEMORY_KIB: run the program in a memory block of about that size
# (DOSRUN.COM's hole), checking the memory above it afterwards.
mode=$mode${DOS_MEMORY_KIB:-}
: "${DOSRUN_COM:?DOSRUN_COM must name the DOSRUN.COM test helper}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

many=false
if [ "$1" = --many ]; then
  many=true
  list=$2 results=$3 program=$4
else
  program=$1
  shift
  results=$work/io
  list=$work/runs.txt
  mkdir "$results"
  {
    printf '%s\t\t' "$mode"
    for word in "$@"; do printf '%s\t' "$word"; done
    printf '\n'
  } >"$list"
fi
cp "$program" "$work/bin/PROG.COM"
cp "$DOSRUN_COM" "$work/bin/DOSRUN.COM"

# The runs, each in its folder; DOSRUN.COM leaves each one's exit status in
# RC.TXT. One awk writes the whole batch file: each run's command tail is
# its words joined by blanks, a word with a blank quoted, and "%" doubled,
# since the batch file would take it for a variable; a line that is no run
# ends it with 125. It names the runs' result folders, which mkdir makes.
awk -F '\t' -v bat="$results/RUN.BAT" '
  BEGIN { printf "@ECHO OFF\r\n" >bat }
  {
    n = NR - 1
    # F, N, T or C, and for the block of DOS_MEMORY_KIB the digits of its size.
    if (NF < 2 || $1 !~ /^[FNTC][0-9]*$/) {
      print "run.sh: run " n " does not begin with its output: F, N, T or C" >"/dev/stderr"
      exit 125
    }
    if ($2 ~ /[^A-Z0-9_]/ || length($2) > 8) {
      print "run.sh: run " n " names the folder \"" $2 "\", no DOS folder name" >"/dev/stderr"
      exit 125
    }
    tail = ""
    for (i = 3; i <= NF; i++) {
      w = $i
      if (w == "" && i == NF) continue
      gsub(/%/, "%%", w)
      if (w ~ /[ ]/) w = "\"" w "\""
      tail = tail " " w
    }
    printf "CD \\%s\r\n", $2 >bat
    printf "D:\\DOSRUN.COM %s E:\\R%d\\ERR.TXT D:\\PROG.COM%s\r\n", $1, n, tail >bat
    print "R" n
  }
' "$list" >"$work/folders.txt" || exit 125
n=$(wc -l <"$work/folders.txt")
(cd "$results" && xargs -r mkdir -p <"$work/folders.txt") || exit 125

cat >"$work/autoexec.txt" <<AUTOEXEC
mount c "$(pwd)"
mount d "$work/bin"
mount e "$results"
c:
CALL E:\\RUN.BAT
AUTOEXEC
emulator=0
"$(dirname "$0")/dosbox.sh" $((60 + 2 * n)) "$work/autoexec.txt" || emulator=$?
if [ $emulator != 0 ]; then
  echo "run.sh: the DOS emulator failed with status $emulator" >&2
  exit 125
fi
$many && exit 0

one=$results/R0
case $mode in F*) [ -f "$one/OUT.TXT" ] && cat "$one/OUT.TXT" ;; esac
[ -f "$one/ERR.TXT" ] && cat "$one/ERR.TXT" >&2
if [ ! -f "$one/RC.TXT" ]; then
  echo "run.sh: the DOS run did not finish" >&2
  exit 125
fi
# DOSRUN.COM writes the status as one to three digits and CR LF. Anything
# else is no status at all: the harness failed, and says so, rather than
# pass its digits on as the program's.
status=$(tr -d '\r' <"$one/RC.TXT")
case $status in
  [0-9] | [0-9][0-9] | [0-9][0-9][0-9]) ;;
  *) status=256 ;;
esac
if [ "$status" -gt 255 ] || [ "$(wc -l <"$one/RC.TXT")" -ne 1 ]; then
  echo "run.sh: RC.TXT holds no exit status" >&2
  exit 125
fi
exit "$status"
