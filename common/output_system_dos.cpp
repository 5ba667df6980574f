// The output streams' system side on MS-DOS: handles 1 and 2, lines ending
// with CR LF.
#include "dos.h"
#include "output.h"

namespace {

// One call: on DOS a write that takes fewer bytes than it was given means a
// full disk, and what a later write would take is not to be trusted.
bool write_stream(int stream, const char* bytes, unsigned count) {
    return dos_write(static_cast<uint16_t>(stream), bytes, count);
}

bool close_stream(int stream) {
    return dos_close(static_cast<uint16_t>(stream));
}

}  // namespace

const OutputSystem* output_system() {
    static const OutputSystem system = {true, write_stream, close_stream};
    return &system;
}
