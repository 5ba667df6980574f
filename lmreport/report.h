// The report channel: every line lmreport writes goes through report(), whose
// channel code decides between standard output and both streams, and whether
// the line tag comes first; report_close() ends the run's output.
#ifndef LMREPORT_REPORT_H
#define LMREPORT_REPORT_H

#include "format.h"
#include "output.h"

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

// A line whose room is more than standard output's whole buffer is written
// into a stage of this size, which hands standard output what it holds as
// it fills.
constexpr unsigned kReportStageSize = 256;

// The report's output: its two streams and what the channel knows of them.
// The run owns one and gives it to its renderers; nothing of it lives
// outside the run.
struct ReportOutput {
    OutputStream out;
    OutputStream err;
    char error_buffer[kErrorBufferSize];
    FormatStage<kReportStageSize> stage;
    int redirect_state;  // -1 until the first call has tested standard output; 1 redirected
    bool merged;         // standard error is the same file or pipe as standard output
    bool immediate;      // standard output is a terminal: written out at every call's end
    const char* tag;     // the line tag, tag_length bytes
    unsigned tag_length;
    bool line_staged;  // the line being written goes through the stage
    bool line_copied;  // standard error copies the line being written
    // Standard output's sink while a line needs no test but its room: once
    // standard output has been tested, when it is not a terminal and no tag
    // is set; else no_room, a sink with room for nothing, so that the one
    // test of the room sends every line through the channel's steps.
    FormatSink* line_sink;
    FormatSink no_room;
};

// Starts a run on standard output and standard error, the device test not
// yet made, untagged.
void report_begin(ReportOutput& output);

// From now on every line on a channel other than CHANNEL_PLAIN begins with
// the tag's length bytes (none when length is 0). The tag stays the caller's.
void report_line_tag(ReportOutput& output, const char* tag, unsigned length);

// The channel's steps of a line, for report and report_record: the sink
// for a line on channel that needs room bytes, the line tag written, or null
// where the line goes nowhere (CHANNEL_COPY while standard output is not
// redirected); and the line's end at at.
FormatSink* report_line_start(ReportOutput& output, int channel, unsigned room);
void report_line_end(ReportOutput& output, FormatSink* sink, char* at);

// Writes the format F, known at build time, with its values on the channel:
// report<"Error %03d ...\n">(output, CHANNEL_ECHO, number). The compiler
// parses the format and checks the values' types; the line is written into
// standard output's buffer once, and its copy on standard error is taken
// from there.
template <Format F, typename... Values>
inline void report(ReportOutput& output, int channel, Values... values) {
    constexpr unsigned room = format_room<F>();
    FormatSink* sink = report_line_start(output, channel, room);
    if (sink == nullptr) return;
    report_line_end(output, sink, format_line<F, FieldCode::kCalls>(sink, sink->at, values...));
}

// The same on CHANNEL_TAGGED for the lines that come once a record: where
// standard output's buffer has room for the line, the field writers write
// it there straight, after one test, in a run of code of the format's own.
// The line's room is made first and its values read after, so that none
// of them lives across the call that makes room where the test fails:
//   FormatSink* sink = report_record_start<F>(output);
//   report_record_end(output, sink, format_line<F>(sink, sink->at, values...));
template <Format F>
inline FormatSink* report_record_start(ReportOutput& output) {
    constexpr unsigned room = format_room<F>();
    FormatSink* sink = output.line_sink;
    if (static_cast<unsigned>(sink->end - sink->at) >= room) return sink;
    // Else the channel's steps of any line, around the same field writers.
    return report_line_start(output, CHANNEL_TAGGED, room);
}

// Ends a line that report_record_start began, at at. Standard output's own
// sink, while it needs no test but its room, has nothing more to do; a line
// on CHANNEL_TAGGED has no copy to make.
inline void report_record_end(ReportOutput& output, FormatSink* sink, char* at) {
    if (sink == output.line_sink) {
        sink->at = at;
    } else {
        report_line_end(output, sink, at);
    }
}

template <Format F, typename... Values>
inline void report_record(ReportOutput& output, Values... values) {
    FormatSink* sink = report_record_start<F>(output);
    report_record_end(output, sink, format_line<F>(sink, sink->at, values...));
}

// Standard output's sink for a JSON document written straight into it, whose
// line ends the writer makes; once standard output has been tested.
FormatSink* report_document_sink(ReportOutput& output);

// Ends a part of the document: a terminal sees it now.
inline void report_document_done(ReportOutput& output) {
    if (output.immediate) output_write_out(&output.out);
}

// The last call of a run: writes out and closes standard output, then
// standard error. A report that could not be written out is a failure: when
// a write, or the close of standard output failed and error_number is still
// 0, "Error 020 ...\n" goes to standard error and 20 is returned. Otherwise
// error_number is returned unchanged.
int report_close(ReportOutput& output, int error_number);

#endif
