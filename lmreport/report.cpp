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

struct OutputStream {
    FormatSink sink;  // first, so that make_room finds its stream
    int stream;       // kStandardOutput or kStandardError
    char* buffer;
    bool failed;  // a write went wrong
};

OutputStream out;
OutputStream err;
// Standard error holds a line, or part of one, and is written out at once.
char error_buffer[kErrorBufferSize];
int redirect_state = -1;  // -1 until the first call has tested standard output
bool merged = false;      // standard error is the same file or pipe as standard output
bool immediate = false;   // standard output is a terminal: written out at every call's end
const char* tag = "";     // the line tag, tag_length bytes
unsigned tag_length = 0;

// Writes out what the stream holds. Once a write has failed nothing more is
// written, since the output is lost anyway.
void write_out(OutputStream* stream) {
    unsigned length = static_cast<unsigned>(stream->sink.at - stream->buffer);
    stream->sink.at = stream->buffer;
    if (length == 0 || stream->failed) return;
    if (!platform_write(stream->stream, stream->buffer, length)) stream->failed = true;
}

// The line being written: whether standard error copies it, and where its
// bytes not yet copied begin in standard output's buffer.
bool line_copied = false;
const char* line_text = nullptr;

// Writes out standard output, then the part of a copied line it held on
// standard error.
void write_out_output() {
    unsigned copy = line_copied ? static_cast<unsigned>(out.sink.at - line_text) : 0;
    write_out(&out);
    if (copy > 0 && !err.failed && !platform_write(kStandardError, line_text, copy))
        err.failed = true;
    line_text = out.buffer;
}

// A stream's room: what it holds written out.
bool make_room(FormatSink* sink) {
    OutputStream* stream = reinterpret_cast<OutputStream*>(sink);
    if (stream == &out) {
        write_out_output();
    } else {
        write_out(stream);
    }
    return true;
}

void start_stream(OutputStream* stream, int number, char* buffer, unsigned capacity) {
    stream->stream = number;
    stream->buffer = buffer;
    stream->sink.at = buffer;
    stream->sink.end = buffer + capacity;
    stream->sink.crlf = platform_line_end_is_crlf();
    stream->sink.make_room = make_room;
    stream->failed = false;
}

// Settles once per run whether standard output is a device (0) or has been
// redirected (1).
void test_redirection() {
    if (redirect_state != -1) return;
    redirect_state = 0;
    bool is_device = false;
    int error_code = 0;
    if (!platform_is_device(kStandardOutput, &is_device, &error_code)) {
        format_into<"DOS error %d??\n">(&err.sink, error_code);
        write_out(&err);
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
constexpr unsigned kStageSize = 256;
struct Stage {
    FormatSink sink;
    char buffer[kStageSize];
};
Stage stage;

bool make_room_stage(FormatSink* sink) {
    format_put_bytes(&out.sink, stage.buffer, static_cast<unsigned>(sink->at - stage.buffer));
    sink->at = stage.buffer;
    return true;
}

}  // namespace

void report_begin() {
    unsigned capacity = 0;
    char* buffer = platform_output_buffer(&capacity);
    start_stream(&out, kStandardOutput, buffer, capacity);
    start_stream(&err, kStandardError, error_buffer, sizeof error_buffer);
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
    if (immediate) write_out(&out);
}

FormatSink* report_line_start(int channel, unsigned room) {
    test_redirection();
    if (channel == CHANNEL_COPY) {
        if (redirect_state != 1 || merged) return nullptr;
        write_out(&out);
        if (static_cast<unsigned>(err.sink.end - err.sink.at) < room) write_out(&err);
        return &err.sink;
    }
    if (channel != CHANNEL_PLAIN && tag_length != 0) format_put_text(&out.sink, tag, tag_length);
    if (room > static_cast<unsigned>(out.sink.end - out.buffer)) {
        stage.sink = {stage.buffer, stage.buffer + sizeof stage.buffer, out.sink.crlf,
                      make_room_stage};
    } else if (static_cast<unsigned>(out.sink.end - out.sink.at) < room) {
        write_out(&out);
    }
    // Where both streams are one file (> log 2>&1) the copy would only
    // repeat the line.
    line_copied = channel == CHANNEL_ECHO && redirect_state == 1 && !merged;
    line_text = out.sink.at;
    return room > static_cast<unsigned>(out.sink.end - out.buffer) ? &stage.sink : &out.sink;
}

void report_line_end(FormatSink* sink, char* at) {
    sink->at = at;
    if (sink == &err.sink) {
        write_out(&err);
        return;
    }
    if (sink == &stage.sink) make_room_stage(sink);
    if (line_copied) {
        // The copy's last part, after standard output's.
        write_out_output();
        line_copied = false;
        return;
    }
    if (immediate) write_out(&out);
}

int report_close(int error_number) {
    test_redirection();
    write_out(&out);
    bool output_failed = out.failed;
    if (!platform_close_output(kStandardOutput)) output_failed = true;
    if (output_failed && error_number == 0) {
        error_number = kErrorOutput;
        format_into<"Error %03d ...\n">(&err.sink, error_number);
    }
    write_out(&err);
    platform_close_output(kStandardError);
    return error_number;
}
