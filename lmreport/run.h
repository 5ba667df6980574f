// The run driver of lmreport: banner, command line, open, date stamp line,
// the report sections in file order, and the end of every run.
#ifndef LMREPORT_RUN_H
#define LMREPORT_RUN_H

#include "records.h"
#include "report.h"
#include "report_fields.h"

// One whole run over the words of argv (argv[0] is the program). Writes to
// standard output and standard error, closes both, and returns the exit
// status. Every call starts from a
// fresh state, so a process may run it more than once.
int lmreport_run(int argc, char** argv);

// The same run of a report, on output, rendered by the renderer given, which
// writes on output too: argv holds the words after --json where that was
// the first.
int lmreport_run_with(ReportOutput& output, ReportRenderer& renderer, int argc, char** argv);

// Appends extension to name when the last path component (after the last of
// the characters platform_path_separators gives) has no ".". Returns 0, or -1 when the result would
// not fit in capacity bytes; name is then unchanged.
int add_default_extension(char* name, unsigned capacity, const char* extension);

// Looks for the tag word among words[1] to words[argument_count - 2] (the file
// name words[0] is never a tag), fills line_tag from the first that begins
// with "~" (else makes it empty), and returns argument_count, lowered by one
// when one was found.
int take_line_tag(int argument_count, char* const* words, char (&line_tag)[kLineTagSize + 1]);

#endif
