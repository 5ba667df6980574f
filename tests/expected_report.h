// What lmreport prints, for the tests that compare whole outputs: each text
// has its home here, and every test builds its expectation from these.
#ifndef TESTS_EXPECTED_REPORT_H
#define TESTS_EXPECTED_REPORT_H

#include <string>
#include <vector>

namespace expected {

// The banner every run prints first.
extern const std::string kBanner;

// The blank line under the banner and the date stamp line, with its blank
// line, of a file last written at the given time and date ("14:00 06/13/24",
// write_file's default, unless told).
std::string stamp(const std::string& name, const std::string& tag = "",
                  const std::string& when = "14:00 06/13/24");

// The header report of a module whose header has the fixture writer's
// defaults but for its name, through the attribute flags line; each line
// after the tag. Counts take their tagged form when a tag is given.
std::string default_header(const std::string& name = "TEST", const std::string& tag = "");

// The code section heading for count sections, untagged.
std::string section_heading(const std::string& count_text);

// What opens each listing (a form feed and two line ends), the column
// headers of the directory and of the symbol table, and the lines that take
// a listing's place when the module has no such table; untagged.
extern const std::string kListingOpener;
extern const std::string kDirectoryColumns;
extern const std::string kSymbolColumns;
extern const std::string kNoDirectory;
extern const std::string kNoSymbols;

// The example module's report without its listings (header and code
// sections), untagged or with each line but the blank one after the tag and
// the counts in their tagged form; its object module directory listing and
// its symbol table listing, each listing from its opener on, untagged.
std::string payroll_report(const std::string& tag = "");
extern const std::string kPayrollReport;  // payroll_report()
extern const std::string kPayrollDirectory;
extern const std::string kPayrollSymbols;

// The JSON document of the example module (lmreport --json), LF line ends:
// file as opened, the tag ("" for none), and listings 0 (none), 1 (the
// directory) or 2 (both).
std::string payroll_json(const std::string& file, const std::string& tag, int listings);

// The error line of a run that ended with status.
std::string error_line(int status);

// The line of a name that did not open, as opened (the default extension
// included); never tagged.
std::string open_failure(const std::string& name);

// The lines before the error line of a file that ends too early, of one
// that cannot be read, and of one without the load module mark; untagged.
extern const std::string kEndOfFile;
extern const std::string kReadError;
extern const std::string kNotLoadModule;

// The message the --json document's error carries for a run that ended
// with status (not 0): for 19 the open failure of file, for 10 and 38 the
// end of the file come too early.
std::string json_message(int status, const std::string& file = "");

// The messages besides the report's own lines, each without its line end:
// no file name given, a format version other than the latest (after the
// format line's text), and the DOS build's refusal of a memory block too
// small.
extern const std::string kNoFilename;
extern const std::string kNotLatestVersion;
extern const std::string kNotEnoughMemory;

// Every status a run over a file that opens can end with.
extern const std::vector<int> kReportStatuses;

}  // namespace expected

#endif
