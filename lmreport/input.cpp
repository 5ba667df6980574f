// The exact reader of the input file.
#include "input.h"

#include "platform.h"
#include "report.h"

int input_handle = -1;

namespace {

// The largest single read; longer counts go in pieces of this size.
constexpr unsigned kReadPiece = 16384;

int input_error(long result) {
    report(CHANNEL_ECHO, "*** %s on input file\n",
           result < 0 ? "Read Error" : "Unexpected end-of-file");
    return 1;
}

}  // namespace

int read_input(unsigned char* buffer, unsigned count) {
    unsigned pieces = count / kReadPiece;
    unsigned rest = count % kReadPiece;
    for (unsigned i = 0; i < pieces; i++) {
        long got = platform_read(input_handle, buffer + i * kReadPiece, kReadPiece);
        if (got != static_cast<long>(kReadPiece)) return input_error(got);
    }
    if (rest == 0) return 0;
    long got = platform_read(input_handle, buffer + pieces * kReadPiece, rest);
    if (got != static_cast<long>(rest)) return input_error(got);
    return 0;
}
