// lmreport's banner, the first lines of every text run: the text report
// writes it, and the tests and the benchmark's hand loop compare with it.
#ifndef LMREPORT_BANNER_H
#define LMREPORT_BANNER_H

#include "format.h"

inline constexpr Format kBanner =
    "Vantorix(TM) for the PC-DOS(R) Environment Load Module Information, Version 1.17\n"
    "Free software under the MIT License; it comes with no warranty.\n";

#endif
