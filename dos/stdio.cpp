// Standard output and standard error on DOS handles 1 and 2: buffered, in
// text mode; the programs format with the formatter of common/. Standard output
// goes out in blocks of 4 KiB; standard error is written out at the end of
// every call, so that its lines keep their order with the console's. The
// buffers live in .bss, so they take no room in the .COM file.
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

}  // namespace

FILE* stdout = &streams[0];
FILE* stderr = &streams[1];

extern "C" {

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
