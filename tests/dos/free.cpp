// FREE.COM, the probe of the DOS tests: what the emulator itself says is free
// on a drive, asked with function 36h (available clusters x sectors per
// cluster x bytes per sector) and, where it answers, with FAT32's 7303h.
// Prints both on one line, "-" for a call not answered, so that a test takes
// its figures from the emulator at hand instead of from constants.
//   FREE LETTER
#include <cstdint>

#include "dos.h"
#include "output.h"

namespace {

uint32_t u32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    static char buffer[64];
    OutputStream out;
    output_start(&out, output_system(), kStandardOutput, buffer, sizeof buffer);
    char letter = static_cast<char>(argv[1][0] & ~0x20);
    DosRegisters r = {};
    r.ax = 0x3600;
    r.dx = static_cast<uint16_t>(letter - 'A' + 1);
    dos_call(&r);
    if (r.ax == 0xFFFF) {
        output_print<"- ">(&out);
    } else {
        output_print<"%lld ">(&out,
                              static_cast<long long>(static_cast<uint64_t>(r.bx) * r.ax * r.cx));
    }
    char root[4] = {letter, ':', '\\', '\0'};
    unsigned char answer[44] = {};
    answer[0] = sizeof answer;
    r = {};
    r.ax = 0x7303;
    r.cx = sizeof answer;
    r.dx = dos_offset(root);
    r.di = dos_offset(answer);
    dos_call(&r);
    if (r.carry || (r.ax & 0xFF) == 0x00) {
        output_print<"-\n">(&out);
    } else {
        output_print<"%lld\n">(&out,
                               static_cast<long long>(static_cast<uint64_t>(u32(answer + 0x0C)) *
                                                      u32(answer + 0x04) * u32(answer + 0x08)));
    }
    output_close(&out);
    return 0;
}
