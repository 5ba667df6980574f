# Which tests a run may go without, and which it may not.
#
# With LMREPORT_REQUIRE_ALL_SUITES (every preset sets it, so CI has it) each
# suite of the build is defined whole or the configure fails, naming what is
# missing; without it a suite whose tool is missing is left out with a
# warning.
option(LMREPORT_REQUIRE_ALL_SUITES "Fail the configure when a test suite's tool is missing" OFF)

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
