// The report channel: every byte lmreport writes goes through report(), whose
// channel code decides between standard output and both streams, and whether
// the line tag comes first; report_close() ends the run's output.
#ifndef LMREPORT_REPORT_H
#define LMREPORT_REPORT_H

enum ReportChannel {
    // Standard output, untagged.
    CHANNEL_PLAIN = 0,
    // Tagged on standard output, copied untagged to standard error when
    // standard output is redirected.
    CHANNEL_ECHO = 1,
    // Tagged on standard output; also every other code.
    CHANNEL_TAGGED = 8,
};

// Starts a run on standard output and standard error, the device test not
// yet made.
void report_begin();

// Writes the formatted text on the channel.
void report(int channel, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Makes the run's standard output one document, written by report_document
// alone: from then on report() writes nothing to standard output, and a line
// on CHANNEL_ECHO goes only to standard error, where the channel copies it.
void report_document_mode();

// Writes count bytes of the document to standard output, "\n" made the
// platform's line end.
void report_document(const char* text, unsigned count);

// The last call of a run: writes out and closes standard output, then
// standard error. A report that could not be written out is a failure: when a write,
// or the close of standard output failed and error_number is still
// 0, "Error 020 ...\n" goes to standard error and 20 is returned. Otherwise
// error_number is returned unchanged.
int report_close(int error_number);

#endif
