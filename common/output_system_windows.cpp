// The output streams' system side on Windows: the C library's descriptors 1
// and 2, written through their system handles, lines ending with CR LF.
#include <io.h>
#include <windows.h>

#include "output.h"

namespace {

// Straight to the system, bytes as they are: the line ends are made already.
bool write_stream(int stream, const char* bytes, unsigned count) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(stream));
    if (h == INVALID_HANDLE_VALUE) return false;
    while (count > 0) {
        DWORD put = 0;
        if (!WriteFile(h, bytes, count, &put, nullptr) || put == 0) return false;
        bytes += put;
        count -= put;
    }
    return true;
}

bool close_stream(int stream) {
    return _close(stream) == 0;
}

}  // namespace

const OutputSystem* output_system() {
    static const OutputSystem system = {true, write_stream, close_stream};
    return &system;
}
