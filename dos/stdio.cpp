// Standard output and standard error on DOS handles 1 and 2: buffered, in
// text mode, with the printf conversions the programs use. Standard output
// goes out in blocks of 4 KiB; standard error is written out at the end of
// every call, so that its lines keep their order with the console's. The
// buffers live in .bss, so they take no room in the .COM file.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "dos.h"

struct FILE {
    uint16_t handle;
    bool error;
    unsigned length;
    char* buffer;
    unsigned capacity;
};

namespace {

char output_buffer[4096];
char error_buffer[512];
FILE streams[2] = {{1, false, 0, output_buffer, sizeof output_buffer},
                   {2, false, 0, error_buffer, sizeof error_buffer}};

bool write_handle(uint16_t handle, const char* bytes, unsigned count) {
    DosRegisters r = {};
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = static_cast<uint16_t>(count);
    r.dx = dos_offset(bytes);
    dos_call(&r);
    return !r.carry && r.ax == count;
}

int flush(FILE* f) {
    if (f->length > 0 && !write_handle(f->handle, f->buffer, f->length)) f->error = true;
    f->length = 0;
    return f->error ? EOF : 0;
}

void put_byte(FILE* f, char c) {
    if (f->length == f->capacity) flush(f);
    f->buffer[f->length++] = c;
}

// Where formatted text goes: a stream (with "\n" as CR LF) or a string.
struct Sink {
    FILE* stream;
    char* text;
    size_t room;  // bytes left in text, the terminator's included
    size_t count;

    void put(char c) {
        count++;
        if (stream) {
            if (c == '\n') put_byte(stream, '\r');
            put_byte(stream, c);
        } else if (room > 1) {
            *text++ = c;
            room--;
        }
    }
    void put_run(char c, int n) {
        while (n-- > 0) put(c);
    }
};

// One conversion's digits, in reverse, into digits; returns their count. A
// value that fits in 32 bits is converted with the processor's own division;
// only a larger one needs the 64-bit division of arith.cpp.
int to_digits(uint64_t value, unsigned base, char* digits) {
    int n = 0;
    if (value <= UINT32_MAX) {
        uint32_t small = static_cast<uint32_t>(value);
        do {
            unsigned digit = small % base;
            digits[n++] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
            small /= base;
        } while (small != 0);
        return n;
    }
    do {
        unsigned digit = static_cast<unsigned>(value % base);
        digits[n++] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
        value /= base;
    } while (value != 0);
    return n;
}

void put_padded(Sink& out, const char* text, int length, int width, bool left, char fill,
                bool negative) {
    int pad = width - length - (negative ? 1 : 0);
    if (!left && fill == ' ') out.put_run(' ', pad);
    if (negative) out.put('-');
    if (!left && fill == '0') out.put_run('0', pad);
    for (int i = 0; i < length; i++) out.put(text[i]);
    if (left) out.put_run(' ', pad);
}

void format(Sink& out, const char* f, va_list values) {
    for (; *f; f++) {
        if (*f != '%') {
            out.put(*f);
            continue;
        }
        const char* start = f;
        f++;
        bool left = false;
        char fill = ' ';
        for (;; f++) {
            if (*f == '-') {
                left = true;
            } else if (*f == '0') {
                fill = '0';
            } else {
                break;
            }
        }
        int width = 0;
        while (*f >= '0' && *f <= '9') width = width * 10 + (*f++ - '0');
        int longs = 0;
        while (*f == 'l') {
            longs++;
            f++;
        }
        char digits[24];
        switch (*f) {
            case 's': {
                const char* s = va_arg(values, const char*);
                put_padded(out, s, static_cast<int>(strlen(s)), width, left, ' ', false);
                break;
            }
            case 'c': {
                char c = static_cast<char>(va_arg(values, int));
                put_padded(out, &c, 1, width, left, ' ', false);
                break;
            }
            case 'd': {
                int64_t v = longs >= 2   ? va_arg(values, long long)
                            : longs == 1 ? va_arg(values, long)
                                         : va_arg(values, int);
                uint64_t magnitude =
                    v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
                char reversed[24];
                int n = to_digits(magnitude, 10, reversed);
                for (int i = 0; i < n; i++) digits[i] = reversed[n - 1 - i];
                put_padded(out, digits, n, width, left, left ? ' ' : fill, v < 0);
                break;
            }
            case 'u':
            case 'X': {
                uint64_t v = longs >= 2   ? va_arg(values, unsigned long long)
                             : longs == 1 ? va_arg(values, unsigned long)
                                          : va_arg(values, unsigned);
                char reversed[24];
                int n = to_digits(v, *f == 'X' ? 16 : 10, reversed);
                for (int i = 0; i < n; i++) digits[i] = reversed[n - 1 - i];
                put_padded(out, digits, n, width, left, left ? ' ' : fill, false);
                break;
            }
            case '%':
                out.put('%');
                break;
            default:
                // No format text of the programs has another conversion: this
                // one goes out as it stands, and the text after it as text.
                for (; start <= f && *start != '\0'; start++) out.put(*start);
                if (*f == '\0') return;
                break;
        }
    }
}

}  // namespace

FILE* stdout = &streams[0];
FILE* stderr = &streams[1];

extern "C" {

int fprintf(FILE* stream, const char* format_text, ...) {
    Sink out = {stream, nullptr, 0, 0};
    va_list values;
    va_start(values, format_text);
    format(out, format_text, values);
    va_end(values);
    if (stream == stderr) flush(stream);
    return stream->error ? -1 : static_cast<int>(out.count);
}

// The report's lines come through here: each byte is copied straight into
// the buffer, with one test for the room and one for the line end.
size_t fwrite(const void* bytes, size_t size, size_t count, FILE* stream) {
    const char* p = static_cast<const char*>(bytes);
    const char* end = p + size * count;
    while (p < end) {
        // Room for a whole CR LF, so that a line end is never split.
        if (stream->capacity - stream->length < 2) flush(stream);
        char* to = stream->buffer + stream->length;
        char* last = stream->buffer + stream->capacity - 1;
        while (p < end && to < last) {
            char c = *p++;
            if (c == '\n') *to++ = '\r';
            *to++ = c;
        }
        stream->length = static_cast<unsigned>(to - stream->buffer);
    }
    if (stream == stderr) flush(stream);
    return stream->error ? 0 : count;
}

int fputs(const char* text, FILE* stream) {
    fwrite(text, 1, strlen(text), stream);
    return stream->error ? EOF : 0;
}

int snprintf(char* to, size_t size, const char* format_text, ...) {
    Sink out = {nullptr, to, size, 0};
    va_list values;
    va_start(values, format_text);
    format(out, format_text, values);
    va_end(values);
    if (size > 0) *out.text = '\0';
    return static_cast<int>(out.count);
}
}

// Writes out and closes both streams, for the exit.
void dos_close_streams() {
    for (FILE& f : streams) {
        flush(&f);
        DosRegisters r = {};
        r.ax = 0x3E00;
        r.bx = f.handle;
        dos_call(&r);
    }
}
