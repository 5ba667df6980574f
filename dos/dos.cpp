// The calls of interrupt 21h that both programs make, and the exit.
#include "dos.h"

void dos_exit(int status) {
    DosRegisters r = {};
    r.ax = static_cast<uint16_t>(0x4C00 | (status & 0xFF));
    dos_call(&r);
    for (;;) {
    }
}

long dos_transfer(uint8_t function, uint16_t handle, const void* bytes, unsigned count) {
    DosRegisters r = {};
    r.ax = static_cast<uint16_t>(function << 8);
    r.bx = handle;
    r.cx = static_cast<uint16_t>(count);
    r.dx = dos_offset(bytes);
    dos_call(&r);
    return r.carry ? -1 : static_cast<long>(r.ax);
}

bool dos_write(uint16_t handle, const void* bytes, unsigned count) {
    return dos_transfer(0x40, handle, bytes, count) == static_cast<long>(count);
}

bool dos_close(uint16_t handle) {
    DosRegisters r = {};
    r.ax = 0x3E00;
    r.bx = handle;
    dos_call(&r);
    return !r.carry;
}

// What a call of a pure virtual function reaches, which only a program
// error makes (the report's renderers are interfaces): the program ends
// with status 255.
extern "C" void __cxa_pure_virtual() {
    dos_exit(255);
}
