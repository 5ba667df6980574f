// The report channel of lmreport; see report.h for the channel codes.
//
// Standard output is gathered in one buffer and written out with the
// platform's write when it is full, at the end of the run, before each copy
// on standard error and, for a terminal, at the end of every call. A line
// copied to standard error is formatted once: the copy is written from the
// bytes just gathered for standard output.
#include "report.h"

#include <cstdarg>
#include <cstring>

#include "errors.h"
#include "platform.h"
#include "print_format.h"

FormatSink* report_line_sink = nullptr;

namespace {

struct OutputStream {
    FormatSink sink;  // first, so that a drain finds its stream
    int stream;       // kStandardOutput or kStandardError
    char* buffer;
    unsigned drains;  // times the buffer was written out for room
    bool failed;      // a write went wrong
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

bool drain(FormatSink* sink) {
    OutputStream* stream = reinterpret_cast<OutputStream*>(sink);
    stream->drains++;
    write_out(stream);
    return true;
}

void start_stream(OutputStream* stream, int number, char* buffer, unsigned capacity) {
    stream->stream = number;
    stream->buffer = buffer;
    stream->sink.at = buffer;
    stream->sink.end = buffer + capacity;
    stream->sink.crlf = platform_line_end_is_crlf();
    stream->sink.drain = drain;
    stream->drains = 0;
    stream->failed = false;
}

// A message of the channel's own, on standard error only.
void write_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void write_error(const char* format, ...) {
    va_list values;
    va_start(values, format);
    format_to(&err.sink, format, &values);
    va_end(values);
    write_out(&err);
}

// Settles once per run whether standard output is a device (0) or has been
// redirected (1).
void test_redirection() {
    if (redirect_state != -1) return;
    redirect_state = 0;
    bool is_device = false;
    int error_code = 0;
    if (!platform_is_device(kStandardOutput, &is_device, &error_code)) {
        write_error("DOS error %d??\n", error_code);
    } else {
        if (!is_device) {
            redirect_state = 1;
            merged = platform_same_file();
        }
        immediate = is_device && platform_is_terminal(kStandardOutput);
    }
    if (!immediate && tag_length == 0) report_line_sink = &out.sink;
}

// The copy on standard error of the text that begins at text in standard
// output's buffer; standard output is written out first, so that a reader of
// both sees whole lines in order.
void copy_to_error(const char* text, unsigned drains_before, const char* format, va_list* values) {
    if (out.drains == drains_before) {
        unsigned length = static_cast<unsigned>(out.sink.at - text);
        write_out(&out);
        if (length > 0 && !err.failed && !platform_write(kStandardError, text, length))
            err.failed = true;
        return;
    }
    // A line longer than the buffer went out in parts: it is formatted again.
    write_out(&out);
    format_to(&err.sink, format, values);
    write_out(&err);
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
    if (!format_pairs.made) format_make_pairs();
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

namespace {

// A line on CHANNEL_COPY: only the copy that CHANNEL_ECHO makes on standard
// error, written after what standard output holds.
void report_copy_only(const char* format, va_list* values) {
    if (redirect_state != 1 || merged) return;
    write_out(&out);
    format_to(&err.sink, format, values);
    write_out(&err);
}

}  // namespace

void report(int channel, const char* format, ...) {
    test_redirection();
    if (channel == CHANNEL_COPY) {
        va_list values;
        va_start(values, format);
        report_copy_only(format, &values);
        va_end(values);
        return;
    }
    if (channel != CHANNEL_PLAIN && tag_length != 0) format_put_text(&out.sink, tag, tag_length);
    // Where both streams are one file (> log 2>&1) the copy would only
    // repeat the line.
    bool copy = channel == CHANNEL_ECHO && redirect_state == 1 && !merged;
    const char* text = out.sink.at;
    unsigned drains_before = out.drains;
    va_list values;
    va_start(values, format);
    if (copy) {
        va_list again;
        va_copy(again, values);
        format_to(&out.sink, format, &values);
        copy_to_error(text, drains_before, format, &again);
        va_end(again);
    } else {
        format_to(&out.sink, format, &values);
    }
    va_end(values);
    if (immediate) write_out(&out);
}

FormatSink* report_line_start(int channel, unsigned room) {
    test_redirection();
    if (channel == CHANNEL_ECHO || channel == CHANNEL_COPY ||
        room > static_cast<unsigned>(out.sink.end - out.buffer))
        return nullptr;
    if (channel != CHANNEL_PLAIN && tag_length != 0) format_put_text(&out.sink, tag, tag_length);
    if (static_cast<unsigned>(out.sink.end - out.sink.at) < room) drain(&out.sink);
    return &out.sink;
}

void report_line_end(FormatSink* sink, char* at) {
    sink->at = at;
    if (immediate) write_out(&out);
}

int report_close(int error_number) {
    test_redirection();
    write_out(&out);
    bool output_failed = out.failed;
    if (!platform_close_output(kStandardOutput)) output_failed = true;
    if (output_failed && error_number == 0) {
        error_number = kErrorOutput;
        write_error("Error %03d ...\n", error_number);
    }
    write_out(&err);
    platform_close_output(kStandardError);
    return error_number;
}
