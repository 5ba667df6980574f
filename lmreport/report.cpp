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

#include <cstring>

#include "errors.h"
#include "platform.h"

FormatSink* report_line_sink = nullptr;

namespace {

OutputStream out;
OutputStream err;
// Standard error holds a line, or part of one, and is written out at once.
char error_buffer[kErrorBufferSize];
int redirect_state = -1;  // -1 until the first call has tested standard output
bool merged = false;      // standard error is the same file or pipe as standard output
bool immediate = false;   // standard output is a terminal: written out at every call's end
const char* tag = "";     // the line tag, tag_length bytes
unsigned tag_length = 0;

// Settles once per run whether standard output is a device (0) or has been
// redirected (1).
void test_redirection() {
    if (redirect_state != -1) return;
    redirect_state = 0;
    bool is_device = false;
    int error_code = 0;
    if (!platform_is_device(kStandardOutput, &is_device, &error_code)) {
        output_print<"DOS error %d??\n">(&err, error_code);
        output_write_out(&err);
    } else {
        if (!is_device) {
            redirect_state = 1;
            merged = platform_same_file();
        }
        immediate = is_device && platform_is_terminal(kStandardOutput);
    }
    if (!immediate && tag_length == 0) report_line_sink = &out.sink;
}

// A line whose room is more than standard output's whole buffer is written
// into this stage, which hands standard output what it holds as it fills.
FormatStage<256> stage;
bool line_staged = false;
bool line_copied = false;  // standard error copies the line

}  // namespace

void report_begin() {
    unsigned capacity = 0;
    char* buffer = platform_output_buffer(&capacity);
    output_start(&out, output_system(), kStandardOutput, buffer, capacity);
    output_start(&err, output_system(), kStandardError, error_buffer, sizeof error_buffer);
    redirect_state = -1;
    merged = false;
    immediate = false;
    tag = "";
    tag_length = 0;
    report_line_sink = nullptr;
}

void report_line_tag(const char* text, unsigned length) {
    tag = text;
    tag_length = length;
    if (length != 0) report_line_sink = nullptr;
}

FormatSink* report_document_sink() {
    test_redirection();
    return &out.sink;
}

void report_document_done() {
    if (immediate) output_write_out(&out);
}

FormatSink* report_line_start(int channel, unsigned room) {
    test_redirection();
    if (channel == CHANNEL_COPY) {
        if (redirect_state != 1 || merged) return nullptr;
        output_write_out(&out);
        if (static_cast<unsigned>(err.sink.end - err.sink.at) < room) output_write_out(&err);
        return &err.sink;
    }
    if (channel != CHANNEL_PLAIN && tag_length != 0) format_put_text(&out.sink, tag, tag_length);
    line_staged = room > static_cast<unsigned>(out.sink.end - out.buffer);
    if (!line_staged && static_cast<unsigned>(out.sink.end - out.sink.at) < room)
        output_write_out(&out);
    // Where both streams are one file (> log 2>&1) the copy would only
    // repeat the line. The copy is written from the bytes just gathered,
    // after standard output's, so that a reader of both sees whole pieces
    // in order.
    line_copied = channel == CHANNEL_ECHO && redirect_state == 1 && !merged;
    if (line_copied) output_copy_begin(&out, &err);
    return line_staged ? stage.start(&out.sink) : &out.sink;
}

void report_line_end(FormatSink* sink, char* at) {
    sink->at = at;
    if (sink == &err.sink) {
        output_write_out(&err);
        return;
    }
    if (line_staged) stage.hand_over();
    if (line_copied) {
        output_copy_end(&out);
        line_copied = false;
        return;
    }
    if (immediate) output_write_out(&out);
}

int report_close(int error_number) {
    test_redirection();
    bool output_failed = !output_close(&out);
    if (output_failed && error_number == 0) {
        error_number = kErrorOutput;
        output_print<"Error %03d ...\n">(&err, error_number);
    }
    output_close(&err);
    return error_number;
}
