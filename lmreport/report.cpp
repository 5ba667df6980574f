// The report channel of lmreport; see report.h for the channel codes.
//
// Standard output is gathered in one buffer and written out with the
// platform's write when it is full, at the end of the run, before each copy
// on standard error and, for a terminal, at the end of every call. A line
// copied to standard error is formatted once: whenever standard output's
// buffer is written out while such a line is in it, and at the line's end,
// the line's bytes just written are written to standard error too, so that
// a reader of both sees whole pieces in order.
#include "report.h"

#include "errors.h"
#include "platform.h"

namespace {

// Settles once per run whether standard output is a device or has been
// redirected, and which stream is a terminal: there names show each control
// byte as "?", so that a name cannot act on the terminal, where a file and a
// pipe get the exact bytes. Standard error is asked only where it gets
// copies.
void test_redirection(ReportOutput& o) {
    if (o.redirect_state != -1) return;
    o.redirect_state = 0;
    bool is_device = false;
    int error_code = 0;
    if (!platform_is_device(kStandardOutput, &is_device, &error_code)) {
        output_print<"DOS error %d??\n">(&o.err, error_code);
        output_write_out(&o.err);
    } else {
        if (!is_device) {
            o.redirect_state = 1;
            o.merged = platform_same_file();
        }
        // Standard output where it is a device, else standard error where
        // it gets the copies.
        OutputStream* asked = is_device ? &o.out : o.merged ? nullptr : &o.err;
        if (asked != nullptr && platform_is_terminal(asked->stream)) {
            asked->sink.names |= kNamesMasked;
            o.immediate = is_device;
        }
    }
    if (!o.immediate && o.tag_length == 0) o.line_sink = &o.out.sink;
}

}  // namespace

void report_begin(ReportOutput& o) {
    unsigned capacity = 0;
    char* buffer = platform_output_buffer(&capacity);
    output_start(&o.out, output_system(), kStandardOutput, buffer, capacity);
    output_start(&o.err, output_system(), kStandardError, o.error_buffer, sizeof o.error_buffer);
    o.redirect_state = -1;
    o.merged = false;
    o.immediate = false;
    o.tag = "";
    o.tag_length = 0;
    o.line_staged = false;
    o.line_copied = false;
    o.no_room = {nullptr, nullptr, false, nullptr, kNamesAsTheyAre};
    o.line_sink = &o.no_room;
}

void report_line_tag(ReportOutput& o, const char* text, unsigned length) {
    o.tag = text;
    o.tag_length = length;
    if (length != 0) o.line_sink = &o.no_room;
}

FormatSink* report_document_sink(ReportOutput& o) {
    test_redirection(o);
    return &o.out.sink;
}

FormatSink* report_line_start(ReportOutput& o, int channel, unsigned room) {
    test_redirection(o);
    if (channel == CHANNEL_COPY) {
        if (o.redirect_state != 1 || o.merged) return nullptr;
        output_write_out(&o.out);
        if (static_cast<unsigned>(o.err.sink.end - o.err.sink.at) < room) output_write_out(&o.err);
        return &o.err.sink;
    }
    if (channel != CHANNEL_PLAIN && o.tag_length != 0)
        format_put_text(&o.out.sink, o.tag, o.tag_length);
    o.line_staged = room > static_cast<unsigned>(o.out.sink.end - o.out.buffer);
    if (!o.line_staged && static_cast<unsigned>(o.out.sink.end - o.out.sink.at) < room)
        output_write_out(&o.out);
    // Where both streams are one file (> log 2>&1) the copy would only
    // repeat the line. The copy is written from the bytes just gathered,
    // after standard output's, so that a reader of both sees whole pieces
    // in order.
    o.line_copied = channel == CHANNEL_ECHO && o.redirect_state == 1 && !o.merged;
    if (o.line_copied) output_copy_begin(&o.out, &o.err);
    return o.line_staged ? o.stage.start(&o.out.sink) : &o.out.sink;
}

void report_line_end(ReportOutput& o, FormatSink* sink, char* at) {
    sink->at = at;
    if (sink == &o.err.sink) {
        output_write_out(&o.err);
        return;
    }
    if (o.line_staged) o.stage.hand_over();
    if (o.line_copied) {
        output_copy_end(&o.out);
        o.line_copied = false;
        return;
    }
    if (o.immediate) output_write_out(&o.out);
}

int report_close(ReportOutput& o, int error_number) {
    test_redirection(o);
    bool output_failed = !output_close(&o.out);
    if (output_failed && error_number == 0) {
        error_number = kErrorOutput;
        output_print<"Error %03d ...\n">(&o.err, error_number);
    }
    output_close(&o.err);
    return error_number;
}
