// The lines of the plain-text report that come once for every record: their
// formats are named at build time, so that the compiler parses them
// (report<F> in report.h) and their tests use the same texts.
#ifndef LMREPORT_TEXT_REPORT_H
#define LMREPORT_TEXT_REPORT_H

inline constexpr char kCodeSectionLine[] = "    Code section %2d: %8s - length %s byte%s%s\n";
inline constexpr char kDirectoryLine[] = "%5d %-8s  %02X  %5u %5u   %s %s %6s\n";
inline constexpr char kSymbolLine[] = " %02X %02X %04X %04X %04X %s\n";

// The input error line of a read that failed, which the document's run
// copies to standard error as the text report does.
void text_read_failure(bool failed);

#endif
