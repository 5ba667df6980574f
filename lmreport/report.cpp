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
bool output_failed = false;  // a write to standard output went wrong

// Settles once per run whether standard output is a device (0) or has been
// redirected (1).
void test_redirection() {
    if (redirect_state != -1) return;
    redirect_state = 0;
    bool is_device = false;
    int error_code = 0;
    if (!platform_is_device(out_stream, &is_device, &error_code)) {
        fprintf(err_stream, "DOS error %d??\n", error_code);
    } else if (!is_device) {
        redirect_state = 1;
        platform_buffer_output(out_stream);
    }
}

// The text on standard output, on standard error, or on both, formatted once.
void write_text(const char* format, va_list values, bool to_out, bool to_err) {
    if (print_format_handles(format)) {
        FILE* first = to_out ? out_stream : err_stream;
        bool written = print_format(first, to_out && to_err ? err_stream : nullptr, format, values);
        if (to_out && !written) output_failed = true;
        return;
    }
    if (to_out) {
        va_list copy;
        va_copy(copy, values);
        if (vfprintf(out_stream, format, copy) < 0) output_failed = true;
        va_end(copy);
    }
    if (to_err) vfprintf(err_stream, format, values);
}

}  // namespace

void report_begin(FILE* out, FILE* err) {
    out_stream = out;
    err_stream = err;
    redirect_state = -1;
    output_failed = false;
}

int report(int channel, const char* format, ...) {
    test_redirection();
    if (channel == CHANNEL_CLOSE) {
        report_close(0);
        return redirect_state;
    }
    bool to_out = channel != CHANNEL_CONSOLE;
    bool to_err = channel == CHANNEL_CONSOLE || (channel == CHANNEL_ECHO && redirect_state == 1);
    if (to_out && channel != CHANNEL_PLAIN && line_tag[0] != '\0' &&
        fputs(line_tag, out_stream) < 0)
        output_failed = true;
    va_list values;
    va_start(values, format);
    write_text(format, values, to_out, to_err);
    va_end(values);
    return redirect_state;
}

int report_close(int error_number) {
    test_redirection();
    if (ferror(out_stream) || fflush(out_stream) != 0) output_failed = true;
    if (fclose(out_stream) != 0) output_failed = true;
    if (output_failed && error_number == 0) {
        error_number = kErrorOutput;
        fprintf(err_stream, "Error %03d ...\n", error_number);
    }
    fflush(err_stream);
    fclose(err_stream);
    return error_number;
}
