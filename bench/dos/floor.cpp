// FLOOR.COM, the floor of the DOS benchmark: reads a file to its end in
// blocks of 32 KiB, the least a DOS program that reads it can do.
//   FLOOR FILE
#include <cstdint>

#include "dos.h"

namespace {

unsigned char block[32768];

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    DosRegisters r = {};
    r.ax = 0x3D00;
    r.dx = dos_offset(argv[1]);
    dos_call(&r);
    if (r.carry) return 1;
    uint16_t handle = r.ax;
    do {
        r = {};
        r.ax = 0x3F00;
        r.bx = handle;
        r.cx = sizeof block;
        r.dx = dos_offset(block);
        dos_call(&r);
        if (r.carry) return 1;
    } while (r.ax != 0);
    return 0;
}
