// The reads and seeks of platform.h over one read-ahead; see platform_input.h.
#include "platform_input.h"

#include "platform.h"

namespace {

// One refill. The symbol table's one-byte reads make the size matter little
// beyond a few pages; 64 KiB keeps the system calls of a large module few.
constexpr unsigned kReadAheadSize = 65536;

unsigned char buffer[kReadAheadSize];
ReadAhead cache;
int input = -1;         // the handle opened, or -1
bool buffered = false;  // whether it is read ahead
const RawFile* raw = nullptr;

}  // namespace

void platform_input_open(int handle, const RawFile* raw_file, bool read_ahead) {
    input = handle;
    raw = raw_file;
    buffered = read_ahead;
    if (read_ahead) read_ahead_start(&cache, raw_file, handle, buffer, sizeof buffer);
}

void platform_input_close(int handle) {
    if (handle == input) input = -1;
}

long platform_read(int handle, unsigned char* to, unsigned count) {
    if (handle != input) return -1;
    return buffered ? read_ahead_read(&cache, to, count) : raw->read(handle, to, count);
}

int64_t platform_seek_start(int handle, int64_t offset) {
    if (handle != input) return -1;
    return buffered ? read_ahead_seek(&cache, offset, true) : raw->seek(handle, offset, true);
}

int64_t platform_seek_current(int handle, int64_t offset) {
    if (handle != input) return -1;
    return buffered ? read_ahead_seek(&cache, offset, false) : raw->seek(handle, offset, false);
}
