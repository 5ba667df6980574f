// Interrupt 21h and the exit.
#include "dos.h"

void dos_call(DosRegisters* r) {
    uint16_t ax = r->ax, bx = r->bx, cx = r->cx, dx = r->dx, si = r->si, di = r->di;
    uint8_t carry;
    asm volatile("int $0x21\n\tsetc %6"
                 : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "+S"(si), "+D"(di), "=m"(carry)
                 :
                 : "cc", "memory");
    r->ax = ax;
    r->bx = bx;
    r->cx = cx;
    r->dx = dx;
    r->si = si;
    r->di = di;
    r->carry = carry != 0;
}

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
