// The command line and module of a report fuzz input, and the checks that
// both report targets (over the in-memory platform and over the real POSIX
// one) make of the runs it gives.
//
// Input layout:
//   byte 0   bits 0-2: the number of words (0 to 7); bit 3: no file is made
//            for the name, which is only tried; bit 4: the in-memory target
//            ends a path component at "/" too, as POSIX does (the POSIX
//            target always does); bits 5-7: unused
//   then     the words, each ended by a 0 byte; the input's end ends the
//            last word and leaves out the words not yet begun
//   then     the module's bytes, all that follows the last word's 0 byte
// The words are the command line after the program's name. A leading
// "--json" among them is dropped: the text run is the words that remain,
// the document run "--json" and the same words, the layout run
// "--layout-json" and the same words, and the first of them is the name.
#ifndef FUZZ_REPORT_WORDS_H
#define FUZZ_REPORT_WORDS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ReportInput {
    // The text run's words, each in a heap block of exactly its bytes and
    // its 0, so that a read beyond a word's end is caught.
    std::vector<std::vector<char>> words;
    bool make_file = true;
    bool posix_separators = false;
    const uint8_t* module = nullptr;  // never null, even for no bytes
    size_t module_size = 0;
};

ReportInput parse_report_input(const uint8_t* data, size_t size);

// The words that the runs open, where the input has them: the text run's
// name, which the document and layout runs open, and, when the text run is
// itself a document or layout run (its first word is "--json" again, or
// "--layout" or "--layout-json"), the word after it.
std::vector<const char*> opened_words(const ReportInput& input);

// The word with ".LM" appended when its last path component (after the last
// of separators) holds no ".": the name the run opens.
std::string with_default_extension(const std::string& word, const char* separators);

// What one run wrote and its status.
struct RunResult {
    int status;
    std::string out;
    std::string err;
};

// One whole run of lmreport_run over argv (argv[0] the program, argv[argc]
// null), its output caught.
using ReportRunner = RunResult (*)(int argc, char** argv);

// The text run, the document run and the layout run of the input.
struct ReportRuns {
    RunResult text;
    RunResult document;
    RunResult layout;
};
ReportRuns run_report(const ReportInput& input, ReportRunner run);

// Aborts, with what the runs wrote, on any fault: a status no run can end
// with, a document that is not one valid JSON object with the run's status,
// a document run whose status or standard error (less the banner) is not the
// text run's, a layout whose status, error or standard error is not the
// document run's or whose parts do not tile the file once, or an open that went otherwise than
// name_opens says (a file made for the name under the name the run opens, short enough to be
// tried). Help and version words, which only the text run answers, are
// checked for their text.
void check_report_runs(const ReportInput& input, const ReportRuns& runs, bool name_opens);

// Aborts when two runs of the same input differ in a status or a byte.
void check_same_runs(const ReportRuns& runs, const ReportRuns& again, const char* what);

#endif
