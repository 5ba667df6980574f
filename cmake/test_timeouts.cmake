# Every test has a deadline fitted to it, so that a test that hangs fails in
# minutes rather than at CTest's default of 1,500 s. Called at the end of a
# folder's tests: a test of the folder without a TIMEOUT stops the configure.
function(require_test_timeouts)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT timeout)
    if(NOT timeout)
      message(FATAL_ERROR "The test ${test} has no TIMEOUT")
    endif()
  endforeach()
endfunction()

# gtest_discover_tests lists a test program's tests at build time, under a
# deadline of its own; a busy machine (or a sanitizer) needs more than the
# default 5 s.
set(TEST_DISCOVERY_TIMEOUT 60)
