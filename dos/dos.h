// The one door into MS-DOS: interrupt 21h with the general registers in and
// out, and the carry flag that marks a failed call. A .COM program has one
// segment for code, data and stack, so a pointer's 16-bit offset is all DS:DX,
// DS:SI or ES:DI need.
#ifndef DOS_DOS_H
#define DOS_DOS_H

#include <stdint.h>

struct DosRegisters {
    uint16_t ax, bx, cx, dx, si, di;
    bool carry;  // set by DOS when the call failed; ax then holds the error code
};

// Inline at every call, so that a call's registers stay registers there
// rather than a structure in memory copied in and out by one routine.
__attribute__((always_inline)) inline void dos_call(DosRegisters* r) {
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

// The 16-bit offset of a pointer into the program's segment.
inline uint16_t dos_offset(const void* p) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

// A byte of another segment, read and written through ES.
inline uint8_t dos_peek(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("push %%es\n\tmov %w1, %%es\n\tmovb %%es:(%w2), %0\n\tpop %%es"
                 : "=q"(value)
                 : "r"(segment), "b"(offset)
                 : "memory");
    return value;
}
inline void dos_poke(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("push %%es\n\tmov %w0, %%es\n\tmovb %b2, %%es:(%w1)\n\tpop %%es"
                 :
                 : "r"(segment), "b"(offset), "q"(value)
                 : "memory");
}

// The memory of the block between the end of the program's data and the
// room its stack keeps (STACK_ROOM below the stack's top), free for the
// program's use: sets *start and returns its size, 0 when there is none.
unsigned dos_free_memory(char** start);

// Reads (function 3Fh) or writes (40h) count bytes of the handle at bytes:
// the count moved, or -1 when the call fails.
long dos_transfer(uint8_t function, uint16_t handle, const void* bytes, unsigned count);

// Writes count bytes to the handle (function 40h); false when the call
// fails or takes fewer bytes.
bool dos_write(uint16_t handle, const void* bytes, unsigned count);

// Closes the handle (function 3Eh); false when the call fails.
bool dos_close(uint16_t handle);

// Ends the program with the status (int 21h function 4Ch). Does not return.
[[noreturn]] void dos_exit(int status);

#endif
