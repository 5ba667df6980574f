// The reads and seeks of platform.h over one read-ahead; see platform_input.h.
#include "platform_input.h"

#include "platform.h"

namespace {

// Sends reads and seeks either through the read-ahead or straight to the raw operations, as chosen
// at open. There is one set of state, so opening another input replaces the last, whose handle
// then gets -1.
ReadAhead cache;
int input = -1;         // the handle opened, or -1
bool buffered = false;  // whether it is read ahead
const RawFile* raw = nullptr;

}  // namespace

void platform_input_open(int handle, const RawFile* raw_file, unsigned char* buffer,
                         unsigned capacity) {
    input = handle;
    // Only the pointer is kept, so the table must outlive the input's use.
    raw = raw_file;
    buffered = buffer != nullptr;
    if (buffered) read_ahead_start(&cache, raw_file, handle, buffer, capacity);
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
    // Read ahead, the system's position can be past the caller's, so the cache must resolve a
    // relative offset.
    return buffered ? read_ahead_seek(&cache, offset, false) : raw->seek(handle, offset, false);
}
