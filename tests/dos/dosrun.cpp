// DOSRUN.COM, the test helper that runs a program in DOSBox as the test suite
// needs it: standard error into a file, standard output into a file, onto the
// null device, closed, or left on the console; the exit status passed on.
// DOSBox's own shell redirects neither standard error nor a closed handle.
//   DOSRUN MODE ERRFILE PROGRAM [TAIL]
// MODE: F (standard output into OUT.TXT beside ERRFILE), N (NUL), C (closed),
// T (the console). TAIL goes to the program exactly as written.
#include <cstdint>
#include <cstring>

#include "dos.h"

extern "C" {
extern const volatile uint8_t __psp[];
uint32_t dosrun_saved_esp;  // what the exec may destroy
uint16_t dosrun_saved_ss;
}

namespace {

char mode;
char error_name[80];
char output_name[80];
char program[80];
char tail[128];  // length byte, text, CR

uint16_t code_segment() {
    uint16_t segment;
    asm volatile("mov %%cs, %0" : "=r"(segment));
    return segment;
}

// Takes the next blank-separated word of the command tail.
unsigned next_word(unsigned at, unsigned end, char* to, unsigned room) {
    while (at < end && (__psp[0x81 + at] == ' ' || __psp[0x81 + at] == '\t')) at++;
    unsigned n = 0;
    while (at < end && __psp[0x81 + at] != ' ' && __psp[0x81 + at] != '\t' &&
           __psp[0x81 + at] != '\r') {
        if (n + 1 < room) to[n++] = static_cast<char>(__psp[0x81 + at]);
        at++;
    }
    to[n] = '\0';
    return at;
}

bool call(DosRegisters& r) {
    dos_call(&r);
    return !r.carry;
}

// Creates (or truncates) the file and makes it the handle target.
bool redirect(const char* name, uint16_t target, bool create) {
    DosRegisters r = {};
    r.ax = create ? 0x3C00 : 0x3D01;
    r.dx = dos_offset(name);
    if (!call(r)) return false;
    uint16_t handle = r.ax;
    r = {};
    r.ax = 0x4600;
    r.bx = handle;
    r.cx = target;
    if (!call(r)) return false;
    r = {};
    r.ax = 0x3E00;
    r.bx = handle;
    return call(r);
}

// Function 4B00h. DOS may return with any register changed, the stack
// pointer's included, so it is kept in memory the code segment reaches.
bool execute(const char* path, const uint16_t* block) {
    uint16_t ax = 0x4B00;
    uint16_t dx = dos_offset(path);
    uint16_t bx = dos_offset(block);
    uint8_t carry;
    asm volatile(
        "pushl %%ebp\n\t"
        "push %%ds\n\t"
        "push %%es\n\t"
        "movl %%esp, %%cs:dosrun_saved_esp\n\t"
        "mov %%ss, %%cs:dosrun_saved_ss\n\t"
        "int $0x21\n\t"
        "setc %%cl\n\t"
        "cli\n\t"
        "mov %%cs:dosrun_saved_ss, %%ss\n\t"
        "movl %%cs:dosrun_saved_esp, %%esp\n\t"
        "sti\n\t"
        "pop %%es\n\t"
        "pop %%ds\n\t"
        "popl %%ebp\n\t"
        : "+a"(ax), "+d"(dx), "+b"(bx), "=c"(carry)
        :
        : "esi", "edi", "cc", "memory");
    return carry == 0;
}

}  // namespace

int main(int, char**) {
    unsigned end = __psp[0x80];
    unsigned at = 0;
    char word[8];
    at = next_word(at, end, word, sizeof word);
    mode = word[0];
    at = next_word(at, end, error_name, sizeof error_name);
    at = next_word(at, end, program, sizeof program);

    // The rest of the tail, as written, with its leading blank.
    unsigned length = end > at ? end - at : 0;
    tail[0] = static_cast<char>(length);
    for (unsigned i = 0; i < length; i++) tail[1 + i] = static_cast<char>(__psp[0x81 + at + i]);
    tail[1 + length] = '\r';

    // OUT.TXT in the folder of the error file.
    strcpy(output_name, error_name);
    char* slash = strrchr(output_name, '\\');
    strcpy(slash ? slash + 1 : output_name, "OUT.TXT");

    if (!redirect(error_name, 2, true)) return 250;
    if (mode == 'F' && !redirect(output_name, 1, true)) return 251;
    if (mode == 'N' && !redirect("NUL", 1, false)) return 252;
    if (mode == 'C') {
        DosRegisters r = {};
        r.ax = 0x3E00;
        r.bx = 1;
        call(r);
    }

    // Keep 64 KiB, the whole segment, and give the rest to the program.
    DosRegisters r = {};
    r.ax = 0x4A00;
    r.bx = 0x1000;
    asm volatile("push %%es\n\tmov %%cs, %%cx\n\tmov %%cx, %%es\n\tint $0x21\n\tpop %%es"
                 : "+a"(r.ax), "+b"(r.bx)
                 :
                 : "ecx", "cc", "memory");

    uint16_t segment = code_segment();
    static uint16_t block[7];
    block[0] = 0;  // the environment of this program
    block[1] = dos_offset(tail);
    block[2] = segment;
    block[3] = 0x5C;  // the FCBs of this program's PSP
    block[4] = segment;
    block[5] = 0x6C;
    block[6] = segment;
    if (!execute(program, block)) return 253;

    r = {};
    r.ax = 0x4D00;
    call(r);
    return r.ax & 0xFF;
}
