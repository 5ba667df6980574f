// The output streams' system side on POSIX and WASI: descriptors 1 and 2,
// lines ending with LF.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "output.h"

namespace {

// Waits until the stream takes more. A pipe whose description is
// non-blocking (set by a parent, or shared with another process that set
// it) refuses a write while it is full instead of waiting for its reader.
// False when the system cannot wait.
bool wait_for_room(int stream) {
    struct pollfd want = {stream, POLLOUT, 0};
    for (;;) {
        int ready = poll(&want, 1, -1);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

bool write_stream(int stream, const char* bytes, unsigned count) {
    while (count > 0) {
        ssize_t put = write(stream, bytes, count);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_for_room(stream)) continue;
        if (put <= 0) return false;
        bytes += put;
        count -= static_cast<unsigned>(put);
    }
    return true;
}

bool close_stream(int stream) {
    return close(stream) == 0;
}

}  // namespace

const OutputSystem* output_system() {
    static const OutputSystem system = {false, write_stream, close_stream};
    return &system;
}
