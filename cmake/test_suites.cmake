# Which tests a run may go without, and which it may not.
#
# With LMREPORT_REQUIRE_ALL_SUITES (every preset sets it, so CI has it) each
# suite of the build is defined whole or the configure fails, naming what is
# missing, and a test that needs root's right to mount a tmpfs fails
# without it; without the setting a suite whose tool is missing is left out
# with a warning, dos_disk_full skips without the right, and
# windows_diskroom_e2e reads its free space on the shared disk.
option(LMREPORT_REQUIRE_ALL_SUITES
       "Fail the configure when a test suite's tool is missing, and a test that lacks the right to mount" OFF)

# missing_for_tests(TEXT...): a tool that tests need is missing; TEXT, its
# pieces joined, says which tests go and where the tool comes from.
function(missing_for_tests)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "")  # keeps a piece's ";"
  string(JOIN "" text ${arg_UNPARSED_ARGUMENTS})
  if(LMREPORT_REQUIRE_ALL_SUITES)
    message(FATAL_ERROR "${text}. Every suite is required (LMREPORT_REQUIRE_ALL_SUITES, set by "
                        "the presets); configure with -DLMREPORT_REQUIRE_ALL_SUITES=OFF to go "
                        "without these tests")
  else()
    message(WARNING "${text}")
  endif()
endfunction()

# The skips each platform makes by design, each test with its reason. Any
# other skip fails its test.
#
# GoogleTest cases of lmreport_e2e_tests, by the platform of the program under
# test, and of diskroom_tests natively; no other test program has any. tests/expected_skips.cpp, linked into
# every test program, holds the program to the list that TEST_EXPECTED_SKIPS
# names (see expected_skips() below).
set(expected_skips_dos_only
  LmreportRun.DosProgramLivesInsideTheMemoryBlockItIsGiven
    "only a DOS program runs in a memory block of a given size"
  LmreportRun.ADosDeviceAsInputEndsWithNineWithoutWaiting
    "the devices CON, NUL, AUX and COM1 are DOS's")
set(expected_skips_windows_only
  LmreportRun.ALoneSurrogateInAWindowsNameIsTheNameGiven "a lone surrogate is a Windows name's")
set(EXPECTED_SKIPS_NATIVE ${expected_skips_dos_only} ${expected_skips_windows_only})
# Node's WASI opens a host file as POSIX does.
set(EXPECTED_SKIPS_WASI ${EXPECTED_SKIPS_NATIVE})
set(EXPECTED_SKIPS_WINDOWS ${expected_skips_dos_only}
  LmreportRun.HolesInTheFillerReportAsTheZerosWritten "a file with holes is POSIX's"
  NameLimits.NamesThatAreNotUtf8 "Windows takes its words in its own encoding"
  JsonReport.AWordThatIsNotUtf8ComesAsAByteStringToo
    "Windows takes its words in its own encoding")
# diskroom_tests' cases, natively.
set(EXPECTED_SKIPS_DISKROOM_NATIVE
  DiskroomProgram.ALoneSurrogateInAWindowsDriveWordIsShownExactly
    "a lone surrogate is a Windows word's")
set(EXPECTED_SKIPS_DOS ${expected_skips_windows_only}
  LmreportRun.AMergedLogHoldsEveryLineOnce "DOS cannot tell which file a handle writes to"
  LmreportRun.ANameOutsideAsciiOpensTheFileItNames "DOS names are 8.3 in one code page"
  LmreportRun.LookAlikesOfAFullStopOrASeparatorInANameAreNeither
    "DOS names are 8.3 in one code page"
  LmreportRun.NameOfAnyLengthIsOpenedOrReportedWhole
    "a DOS command tail holds at most 126 characters"
  LmreportRun.InputThatCannotSeekEndsWithNine "DOS has no FIFOs"
  LmreportRun.HolesInTheFillerReportAsTheZerosWritten "a file with holes is POSIX's"
  LmreportRun.ClosedPipesLoseNoReportAndEndWithTwenty "DOS has no pipes"
  Listings.SymbolTableBelowTwoGibibytesReadsPastThem "a DOS file ends before 2 GiB"
  NameLimits.NamesThatAreNotUtf8 "DOS takes its words in its own encoding"
  JsonReport.AWordThatIsNotUtf8ComesAsAByteStringToo "DOS takes its words in its own encoding"
  LmreportRun.ANonBlockingPipeGetsTheWholeReportFromASlowReader
    "DOS runs no program into a pipe of the host")

# Tests of their own that end with status 77 to skip, in the DOS build: any
# other test's 77 is a failure like any other status.
set(EXPECTED_SCRIPT_SKIPS_DOS
  dos_diskroom_fat32 "DOSBox 0.74 attaches no FAT32 image"
  dosx_disk_full "DOSBox-X holds its drives' files in memory, so no host drive can fill"
  dosx_refusal_in_small_blocks
    "DOSBox-X 8.4.2 itself sometimes aborts when a program ends in a small block")
if(NOT LMREPORT_REQUIRE_ALL_SUITES)
  list(APPEND EXPECTED_SCRIPT_SKIPS_DOS
    dos_disk_full "mounting the small tmpfs that fills needs root")
endif()

# expected_skips(VAR PLATFORM): VAR is set to the environment entry
# TEST_EXPECTED_SKIPS=NAME:NAME... of the platform's skips of
# lmreport_e2e_tests (NATIVE, WASI, WINDOWS or DOS).
function(expected_skips var platform)
  set(pairs ${EXPECTED_SKIPS_${platform}})
  set(names "")
  while(pairs)
    list(POP_FRONT pairs name reason)
    list(APPEND names ${name})
  endwhile()
  list(JOIN names ":" joined)
  set(${var} "TEST_EXPECTED_SKIPS=${joined}" PARENT_SCOPE)
endfunction()

# allow_expected_script_skips(PLATFORM): the tests of this folder that
# EXPECTED_SCRIPT_SKIPS_<PLATFORM> names skip with status 77. Called after
# the folder's tests are defined.
function(allow_expected_script_skips platform)
  set(pairs ${EXPECTED_SCRIPT_SKIPS_${platform}})
  get_property(tests DIRECTORY PROPERTY TESTS)
  while(pairs)
    list(POP_FRONT pairs name reason)
    if(name IN_LIST tests)
      set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
    endif()
  endwhile()
endfunction()

