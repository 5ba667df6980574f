#!/usr/bin/env bash
# Runs every batch example of the documents (README.md, the manual pages, the
# zips' read-me texts), taken from the documents themselves, in Wine's cmd or
# in DOSBox, and checks what each tells its user: for a good module, a file
# that is no load module and a missing one, and for a drive with room, with
# too little and (in DOSBox) without the drive. An example is an indented
# block, or a literal display of a page, that tests ERRORLEVEL; in each, the
# tests after one command go from the highest status down.
#   doc_batch.sh wine WINE LMREPORT.EXE DISKROOM.EXE
#   doc_batch.sh dos LMREPORT.COM DISKROOM.COM
# Each ECHO of an example is appended to a log of its own, so that only what
# the example says is compared, not the shell's prompt or its messages; the
# DOSBox session's own commands of README.md (mount, the drive change) are
# left out, as the test makes the drives itself.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
mode=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# Each document and the 4-letter stem of its examples' names (8.3 for DOS).
docs="README.md:RDMD man/lmreport.1.in:LMRP man/diskroom.1.in:DSKR packaging/READ.ME:RDME
packaging/README-windows.txt:WRDM"

# extract DOC STEM: writes each example of the document as STEM<n>.BAT into
# $work/ex, ECHO lines appended to @LOG@.
mkdir "$work/ex"
extract() {
  awk -v stem="$2" -v out="$work/ex" '
    function flush() {
      if (block != "" && tolower(block) ~ /errorlevel/) {
        n++
        file = out "/" stem n ".BAT"
        printf "%s", block > file
        close(file)
      }
      block = ""
    }
    FILENAME ~ /\.[0-9]\.in$/ {
      if ($0 ~ /^\.Bd -literal/) { inside = 1; next }
      if ($0 ~ /^\.Ed/) { inside = 0; flush(); next }
      if (inside) {
        line = $0
        gsub(/\\e/, "\\", line)
        gsub(/\\&/, "", line)
        block = block line "\n"
      }
      next
    }
    /^    / { block = block substr($0, 5) "\n"; next }
    { flush() }
    END { flush() }
  ' "$1"
}
for doc in $docs; do extract "$root/${doc%%:*}" "${doc##*:}"; done
examples=$(cd "$work/ex" && ls | sed 's/\.BAT$//' | sort | tr '\n' ' ')

# Every example the documents hold has its expectations below, and no other.
known="DSKR1 LMRP1 LMRP2 RDMD1 RDME1 WRDM1 "
[ "$examples" = "$known" ] || fail "the documents' batch examples are [$examples], the test knows [$known]"

# In each run of IF ERRORLEVEL lines after one command, the levels tested
# (the last level of a line) fall: IF ERRORLEVEL n holds for n and above.
for ex in $examples; do
  order=$(awk '
    toupper($0) ~ /^IF (NOT )?ERRORLEVEL / {
      line = toupper($0); level = ""
      while (match(line, /ERRORLEVEL [0-9]+/)) {
        word = substr(line, RSTART, RLENGTH); sub(/ERRORLEVEL /, "", word)
        before = substr(line, 1, RSTART - 1)
        if (before !~ /NOT $/) level = word
        line = substr(line, RSTART + RLENGTH)
      }
      if (level != "" && last != "" && level + 0 >= last + 0) print "after " last ": " $0
      if (level != "") last = level
      next
    }
    { last = "" }
  ' "$work/ex/$ex.BAT")
  [ -z "$order" ] || fail "$ex does not test the highest status first: $order"
done

# What an example tells its user: the module's state (ok, foreign, missing)
# and the drive's (room, full, none) decide.
expected() {
  local ex=$1 module=$2 drive=$3
  case $ex in
    RDMD1)
      case $drive in none) echo "there is no drive C" ;; full) echo "not enough room" ;; esac ;;
    LMRP1) [ "$module" = ok ] || echo "the report of PAYROLL failed" ;;
    LMRP2)
      case $module in
        ok) echo "PAYROLL.LM reported in REPORT.TXT" ;;
        foreign) echo "PAYROLL.LM is not a load module" ;;
        missing) echo "PAYROLL.LM is damaged or cannot be read" ;;
      esac ;;
    DSKR1)
      case $drive in
        none) echo "there is no drive C:" ;;
        full) echo "not enough room on C:" ;;
      esac ;;
    RDME1)
      case $drive in
        none) echo "There is no drive C:." ;;
        full) echo "Drive C: has not 500000 bytes free." ;;
        room) [ "$module" = ok ] || echo "The report of PAYROLL.LM failed." ;;
      esac ;;
    WRDM1)
      case $drive in
        none) echo "there is no drive C:" ;;
        full) echo "drive C: has not 500 MB free" ;;
        room) [ "$module" = ok ] || echo "the report of PAYROLL.LM failed" ;;
      esac ;;
  esac
}

# The bytes an example asks for on drive C: (its diskroom line), none when
# it asks none.
threshold() {
  sed -n 's/^[Dd][Ii][Ss][Kk][Rr][Oo][Oo][Mm] [Cc] \([0-9]*\).*/\1/p' "$work/ex/$1.BAT" | head -n 1
}

# prepare FOLDER MODULE-STATE: the folder where the examples run.
prepare() {
  mkdir -p "$1"
  case $2 in
    ok) cp "$root/examples/PAYROLL.LM" "$1/PAYROLL.LM" ;;
    foreign) # longer than a header, so that its first bytes are what fails
      for i in 1 2 3; do printf 'This is a text, not a load module.\r\n'; done >"$1/PAYROLL.LM" ;;
  esac
  printf 'an archive\r\n' >"$1/BIG.TAR"
}

# check SCENARIO MODULE-STATE FREE-BYTES-OF-C LOG-FOLDER PREFIX: each example's
# log against what it should have said; FREE-BYTES-OF-C empty for no drive.
check() {
  local scenario=$1 module=$2 free=$3 logs=$4 prefix=$5 ex drive need want got
  for ex in $examples; do
    need=$(threshold "$ex")
    if [ -z "$free" ]; then
      drive=none
    elif [ -n "$need" ] && [ "$free" -le "$need" ]; then
      drive=full
    else
      drive=room
    fi
    want=$(expected "$ex" "$module" "$drive")
    got=""
    [ -f "$logs/$prefix$ex.TXT" ] && got=$(tr -d '\r' <"$logs/$prefix$ex.TXT" | sed 's/ *$//')
    [ "$got" = "$want" ] || fail "$ex, $scenario (module $module, drive C $drive): said [$got], expected [$want]"
  done
}

# The example with its ECHO lines appended to the log: LOG is its path in
# the emulator. CR LF line ends, as batch files have them.
instrument() {
  local log
  log=$(printf '%s' "$2" | sed 's/[\\&/]/\\&/g')
  sed -e '/^mount /d' -e '/^[A-Za-z]:$/d' \
    -e '/[Ee][Cc][Hh][Oo] [Oo][Ff][Ff]$/!s/\([Ee][Cc][Hh][Oo] .*\)$/\1 >> '"$log"'/' \
    -e 's/$/\r/' "$work/ex/$1.BAT"
}

case $mode in
  wine)
    wine=$(realpath "$1")
    "$wine" --prepare
    winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
    mkdir "$work/bin"
    cp "$2" "$work/bin/lmreport.exe"
    cp "$3" "$work/bin/diskroom.exe"
    # What drive C: has free, as diskroom itself reports it.
    free=$(cd "$work" && "$wine" "$work/bin/diskroom.exe" C -1 | tr -d '\r' |
      sed -n 's/^ Total disk space available on drive C: \([0-9]*\) bytes\.$/\1/p')
    [ -n "$free" ] || { echo "FAIL: diskroom.exe C -1 gave no figure"; exit 1; }
    for module in ok foreign missing; do
      run=$work/$module
      prepare "$run" "$module"
      mkdir "$run/logs"
      {
        printf '@ECHO OFF\r\nSET PATH=%s;%%PATH%%\r\nCD /D %s\r\n' "$(winpath "$work/bin")" "$(winpath "$run")"
        for ex in $examples; do
          instrument "$ex" "$(winpath "$run/logs/$ex.TXT")" >"$run/$ex.BAT"
          printf 'CALL %s\r\n' "$(winpath "$run/$ex.BAT")"
        done
      } >"$run/ALL.BAT"
      (cd "$run" && "$wine" cmd /c "$(winpath "$run/ALL.BAT")" >"$work/$module.out" 2>&1) || true
      check "$module module" "$module" "$free" "$run/logs" ""
    done
    ;;
  dos)
    mkdir "$work/bin"
    cp "$1" "$work/bin/LMREPORT.COM"
    cp "$2" "$work/bin/DISKROOM.COM"
    # Scenario: the module's state and drive C: (its -freesize in MB, or
    # none); a session each.
    for scenario in ok:1 ok:1000 foreign:1 missing:1 ok:none; do
      module=${scenario%%:*} size=${scenario##*:}
      run=$work/$module-$size
      prepare "$run/d" "$module"
      mkdir -p "$run/c/BACKUP" "$run/e"
      mounts="mount d \"$run/d\"
mount e \"$run/e\"
mount f \"$work/bin\""
      [ "$size" = none ] || mounts="mount c \"$run/c\" -freesize $size
$mounts"
      {
        printf '%s\nSET PATH=Z:\\;F:\\\nd:\n' "$mounts"
        [ "$size" = none ] || printf 'F:\\DISKROOM.COM C -1 > E:\\FREE.TXT\n'
        for ex in $examples; do
          instrument "$ex" "E:\\L$ex.TXT" >"$run/e/$ex.BAT"
          printf 'CALL E:\\%s.BAT\n' "$ex"
        done
      } >"$run/autoexec.txt"
      TZ=UTC "$here/dos/dosbox.sh" 120 "$run/autoexec.txt"
      free=""
      if [ "$size" != none ]; then
        free=$(tr -d '\r' <"$run/e/FREE.TXT" |
          sed -n 's/^ Total disk space available on drive C: \([0-9]*\) bytes\.$/\1/p')
        [ -n "$free" ] || { fail "DISKROOM C -1 gave no figure in $scenario"; continue; }
      fi
      label="C: $size MB"
      [ "$size" != none ] || label="no drive C"
      check "$label" "$module" "$free" "$run/e" L
    done
    ;;
  *)
    echo "usage: doc_batch.sh wine WINE LMREPORT.EXE DISKROOM.EXE | dos LMREPORT.COM DISKROOM.COM" >&2
    exit 2
    ;;
esac
[ "$failed" = 0 ] && echo "every batch example of the documents says what it should"
exit "$failed"
