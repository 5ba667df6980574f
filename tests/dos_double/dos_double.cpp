// The DOS call double; see dos.h beside it.
#include <vector>

#include "dos.h"

namespace {

std::vector<const void*> pointers;
dos_double::Answer current = nullptr;

}  // namespace

uint16_t dos_offset(const void* p) {
    // A pointer named twice gets two numbers, and both find it.
    pointers.push_back(p);
    return static_cast<uint16_t>(pointers.size() - 1);
}

void dos_call(DosRegisters* r) {
    // With no script set, the registers come back unchanged, carry included.
    if (current) current(r);
}

namespace dos_double {

unsigned char* buffer(uint16_t offset) {
    // at() throws for a number past the table's end.
    return static_cast<unsigned char*>(const_cast<void*>(pointers.at(offset)));
}

void answer_with(Answer answer) {
    current = answer;
    pointers.clear();
}

}  // namespace dos_double
