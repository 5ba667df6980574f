// The output streams' system side on POSIX and WASI: descriptors 1 and 2,
// lines ending with LF.
#include <unistd.h>

#include <cerrno>

#include "output.h"

namespace {

bool write_stream(int stream, const char* bytes, unsigned count) {
    while (count > 0) {
        ssize_t put = write(stream, bytes, count);
        if (put < 0 && errno == EINTR) continue;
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
