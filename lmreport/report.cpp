// The report channel of lmreport; see report.h for the channel codes.
#include "report.h"

#include <cstdarg>

#include "errors.h"
#include "format.h"
#include "platform.h"
#include "print_format.h"

namespace {

FILE* out_stream = nullptr;
FILE* err_stream = nullptr;
int redirect_state = -1;     // -1 until the first call has tested standard output
bool merged = false;         // standard error is the same file or pipe as standard output
bool output_failed = false;  // a write to standard output went wrong

// A message of the channel's own, on standard error only.
void write_error(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void write_error(const char* format, ...) {
    va_list values;
    va_start(values, format);
    print_format(err_stream, nullptr, format, values);
    va_end(values);
}

// Settles once per run whether standard output is a device (0) or has been
// redirected (1).
void test_redirection() {
    if (redirect_state != -1) return;
    redirect_state = 0;
    bool is_device = false;
    int error_code = 0;
    if (!platform_is_device(out_stream, &is_device, &error_code)) {
        write_error("DOS error %d??\n", error_code);
    } else if (!is_device) {
        redirect_state = 1;
        merged = platform_same_file(out_stream, err_stream);
        platform_buffer_output(out_stream);
    }
}

}  // namespace

void report_begin(FILE* out, FILE* err) {
    out_stream = out;
    err_stream = err;
    redirect_state = -1;
    merged = false;
    output_failed = false;
}

void report(int channel, const char* format, ...) {
    test_redirection();
    if (channel != CHANNEL_PLAIN && line_tag[0] != '\0' && fputs(line_tag, out_stream) < 0)
        output_failed = true;
    // Where both streams are one file (> log 2>&1) the copy would only
    // repeat the line.
    bool copy = channel == CHANNEL_ECHO && redirect_state == 1 && !merged;
    va_list values;
    va_start(values, format);
    if (!print_format(out_stream, copy ? err_stream : nullptr, format, values))
        output_failed = true;
    va_end(values);
}

int report_close(int error_number) {
    test_redirection();
    if (ferror(out_stream) || fflush(out_stream) != 0) output_failed = true;
    if (fclose(out_stream) != 0) output_failed = true;
    if (output_failed && error_number == 0) {
        error_number = kErrorOutput;
        write_error("Error %03d ...\n", error_number);
    }
    fflush(err_stream);
    fclose(err_stream);
    return error_number;
}
