// The report as one JSON document (--json): the same records as the text
// report, written as the run goes, one array element a line, through the
// report channel's document output.
#ifndef LMREPORT_JSON_REPORT_H
#define LMREPORT_JSON_REPORT_H

#include "records.h"

// The document is gathered a line at a time in a buffer of this size; a
// line that outgrows it goes out in parts.
constexpr unsigned kJsonLineSize = 640;

// The renderer of the document's records.
extern const ReportRenderer kJsonReport;

// Opens the document: its program and version.
void json_report_begin(const char* version);

// The name of an input that could not be opened: name followed by extension.
void json_report_file(const char* name, const char* extension);

// Ends the document: closes what is open, then the error (null when
// error_number is 0, else its number and the message made of the three
// texts) and the status.
void json_report_end(int error_number, const char* message, const char* more = "",
                     const char* last = "");

// What the input error line of the run named, for its message.
const char* json_input_failure();

// The message of a failure whose text report prints none of its own: a short
// description of its cause.
const char* json_failure_description(int error_number);

#endif
