// The report channel: every byte lmreport writes goes through report(), whose
// channel code decides between standard output and both streams, and whether
// the line tag comes first; report_close() ends the run's output.
#ifndef LMREPORT_REPORT_H
#define LMREPORT_REPORT_H

#include "print_format.h"

enum ReportChannel {
    // Standard output, untagged.
    CHANNEL_PLAIN = 0,
    // Tagged on standard output, copied untagged to standard error when
    // standard output is redirected.
    CHANNEL_ECHO = 1,
    // Tagged on standard output; also every other code but the one below.
    CHANNEL_TAGGED = 8,
    // Only the copy that CHANNEL_ECHO makes on standard error: for the lines
    // that tell of a failure beside a JSON document on standard output.
    CHANNEL_COPY = 9,
};

// Standard error is gathered in a buffer of this size and written out at
// the end of each line; a longer line goes out in parts.
constexpr unsigned kErrorBufferSize = 512;

// Starts a run on standard output and standard error, the device test not
// yet made, untagged.
void report_begin();

// From now on every line on a channel other than CHANNEL_PLAIN begins with
// the tag's length bytes (none when length is 0). The tag stays the caller's.
void report_line_tag(const char* tag, unsigned length);

// Writes the formatted text on the channel.
void report(int channel, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The same for a format named at build time (a constexpr text), which the
// compiler parses: report<kLine>(channel, values...). Where the output
// buffer has room for the line, the line is written there by the field
// writers straight; otherwise, and on CHANNEL_ECHO and CHANNEL_COPY, it goes
// through the call above.
template <const char* F, typename... Values>
inline void report(int channel, Values... values);

// The output buffer with room for room bytes more, the line tag written, for
// a line on channel that report<F> writes itself; null where the line must go
// through report(channel, format, ...).
FormatSink* report_line_start(int channel, unsigned room);

// Ends a line that report<F> wrote into the sink up to at.
void report_line_end(FormatSink* sink, char* at);

// Standard output's sink while a line of report<F> needs no test but its
// room: once standard output has been tested, when it is not a terminal and
// no tag is set; else null.
extern FormatSink* report_line_sink;

template <const char* F, typename... Values>
inline void report(int channel, Values... values) {
    constexpr unsigned room = format_known_room<F>();
    FormatSink* sink = report_line_sink;
    if (sink == nullptr || channel == CHANNEL_ECHO || channel == CHANNEL_COPY ||
        static_cast<unsigned>(sink->end - sink->at) < room)
        sink = report_line_start(channel, room);
    if (sink == nullptr) {
        report(channel, F, values...);
        return;
    }
    report_line_end(sink, format_known<F>(sink, sink->at, values...));
}

// Standard output's sink for a JSON document written straight into it, whose
// line ends the writer makes; once standard output has been tested.
FormatSink* report_document_sink();

// Ends a part of the document: a terminal sees it now.
void report_document_done();

// The last call of a run: writes out and closes standard output, then
// standard error. A report that could not be written out is a failure: when a write,
// or the close of standard output failed and error_number is still
// 0, "Error 020 ...\n" goes to standard error and 20 is returned. Otherwise
// error_number is returned unchanged.
int report_close(int error_number);

#endif
