// The expected texts; see expected_report.h.
#include "expected_report.h"

#include <cstdio>

#include "errors.h"

namespace expected {

const std::string kBanner =
    "Vantorix(TM) for the PC-DOS(R) Environment Load Module Information, Version 1.17\n"
    "Free software under the MIT License; it comes with no warranty.\n";

std::string stamp(const std::string& name, const std::string& tag, const std::string& when) {
    return "\n" + tag + "File " + name + " last modified at " + when + "\n\n";
}

std::string default_header(const std::string& name, const std::string& tag) {
    const std::string none = tag.empty() ? "no" : "    0";
    return tag + "Load Module: " + name + "\n\n" + tag +
           " - created by LINKER (V2.3) at 00:00 00/00/80\n" + tag +
           " - this is a format 1.11 load module\n" + tag + " - data segment size is " + none +
           " bytes\n" + tag + " - the data segment has " + none + " initialized data pointers\n" +
           tag + " - attribute flags are 0x00\n";
}

std::string section_heading(const std::string& count_text) {
    return " - The load module contains " + count_text + " code sections:\n";
}

const std::string kPayrollReport =
    "Load Module: PAYROLL\n"
    "\n"
    " - created by LINKER (V2.3) at 14:05 06/21/89\n"
    " - this is a format 1.11 load module\n"
    " - the version number is 3\n"
    " - data segment size is 4096 bytes\n"
    " - the data segment has just 1 initialized data pointer\n"
    " - attribute flags are 0x41\n"
    "     has call trace tables\n"
    "     is the main load module\n"
    " - The load module contains 2 code sections:\n"
    "    Code section  1:  MAINSEG - length 2048 bytes (resident)\n"
    "    Code section  2:     UTIL - length just 1 byte\n";

const std::string kListingOpener = "\f\n\n";
const std::string kDirectoryColumns = " sect mod-name  fl  c-len d-len   mod-time-stamp    ver\n";
const std::string kSymbolColumns = " fl iC sect offs ownx symbol-name\n";
const std::string kNoDirectory = "** no object module directory in load module **\n";
const std::string kNoSymbols = "** no symbol table in load module **\n";

const std::string kPayrollDirectory = kListingOpener + kDirectoryColumns +
                                      "    1 PAYMAIN   01   1536   512   13:58 06/20/89   1.17\n"
                                      "    1 TAXCALC   00    512  3584   09:12 05/02/89    1.2\n"
                                      "    2 UTIL      00      1     0   08:00 11/30/88       \n";

const std::string kPayrollSymbols = kListingOpener + kSymbolColumns +
                                    " 01 02 0001 0000 0004 MAIN\n"
                                    " 00 00 0001 02B0 0000 COMPUTE_TAX\n"
                                    " 00 00 0002 0010 0000 FORMAT_CHECK\n";

const std::string kNoFilename = "No filename specified";
const std::string kNotLatestVersion = "(NOT THE LATEST VERSION)";
const std::string kNotEnoughMemory = "Not enough memory";

std::string error_line(int status) {
    char line[32];
    snprintf(line, sizeof line, "Error %03d ...\n", status);
    return line;
}

const std::vector<int> kReportStatuses = {
    0,
    kErrorHeaderSeek,
    kErrorHeaderRead,
    kErrorNotLoadModule,
    kErrorSectionSeek,
    kErrorSectionRead,
    kErrorDirectorySeek,
    kErrorDirectoryRead,
    kErrorDirectoryMark,
    kErrorSymbolSeek,
    kErrorSymbolHead,
    kErrorSymbolMark,
    kErrorSymbolWords,
    kErrorSymbolFirst,
    kErrorSymbolFiller,
    kErrorSymbolLength,
    kErrorSymbolRecord,
    kErrorSymbolLast,
    kErrorSymbolEndRead,
    kErrorSymbolEnd,
};

}  // namespace expected
