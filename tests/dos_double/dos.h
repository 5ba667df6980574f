// A test double of the DOS runtime's door into MS-DOS, for building a DOS
// platform file on the host: dos_call goes to a script of answers, and a
// pointer's "offset" is its number in a table, so that the double can find
// the buffer a call names.
#ifndef TESTS_DOS_DOUBLE_DOS_H
#define TESTS_DOS_DOUBLE_DOS_H

#include <cstdint>

struct DosRegisters {
    uint16_t ax, bx, cx, dx, si, di;
    bool carry;
};

void dos_call(DosRegisters* r);

// The number of p in the double's table of pointers.
uint16_t dos_offset(const void* p);

namespace dos_double {

// The buffer that a register named with dos_offset.
unsigned char* buffer(uint16_t offset);

// What one call does: given the registers, changes them and the buffers.
using Answer = void (*)(DosRegisters* r);

// Every later call goes to answer; forgets the pointers named so far.
void answer_with(Answer answer);

}  // namespace dos_double

#endif
