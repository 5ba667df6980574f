// The banner lmreport prints first in every run, for the tests that compare
// whole outputs.
#ifndef TESTS_BANNER_H
#define TESTS_BANNER_H

#include <string>

inline const std::string kBanner =
    "Vantorix(TM) for the PC-DOS(R) Environment Load Module Information, Version 1.17\n"
    "Free software under the MIT License; it comes with no warranty.\n";

#endif
