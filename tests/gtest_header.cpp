// The source that the test programs' precompiled gtest.h is made with
// (tests/CMakeLists.txt); it holds nothing of its own.
