// Interrupt 21h and the exit.
#include "dos.h"

void dos_exit(int status) {
    DosRegisters r = {};
    r.ax = static_cast<uint16_t>(0x4C00 | (status & 0xFF));
    dos_call(&r);
    for (;;) {
    }
}

// What a call of a pure virtual function reaches, which only a program
// error makes (the report's renderers are interfaces): the program ends
// with status 255.
extern "C" void __cxa_pure_virtual() {
    dos_exit(255);
}
