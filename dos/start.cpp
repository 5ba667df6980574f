// Start-up of a .COM program: DOS loads the image at offset 100h of one
// segment, with the Program Segment Prefix below it, and jumps to its first
// byte. This clears .bss (DOS does not), runs the global constructors, splits
// the command tail into words, calls main and exits with its status after
// every stream is written out and closed.
#include <cstdint>

#include "dos.h"

// A freestanding build gives main no special linkage: it is an ordinary C++
// function here and in the programs.
int main(int argc, char** argv);

extern "C" {
extern char __bss_start[], __bss_end[];
extern const volatile uint8_t __psp[];  // offset 0 of the segment, set by the linker script
typedef void (*Constructor)();
extern Constructor __init_array_start[], __init_array_end[];
[[noreturn]] void dos_start();
}

void dos_close_streams();

// The first bytes of the image. The upper half of ESP must be clear: the
// code addresses its stack with 32-bit registers.
asm(".section .text.start,\"ax\",@progbits\n"
    ".globl _start\n"
    "_start:\n"
    "  movzwl %sp, %esp\n"
    "  cld\n"
    "  calll dos_start\n"
    ".text\n");

namespace {

constexpr unsigned kTailLength = 0x80;   // PSP: length of the command tail
constexpr unsigned kTail = 0x81;         // PSP: the tail, ended by CR
constexpr unsigned kEnvironment = 0x2C;  // PSP: segment of the environment
constexpr int kMostWords = 64;

char words[130];  // the tail's words, each ended by NUL
char* argv_table[kMostWords + 2];
char program_name[128];

// A byte of another segment.
uint8_t peek(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("push %%es\n\tmov %w1, %%es\n\tmovb %%es:(%w2), %0\n\tpop %%es"
                 : "=q"(value)
                 : "r"(segment), "b"(offset)
                 : "memory");
    return value;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Words are separated by runs of blanks and tabs; inside double quotes a
// blank belongs to the word, and the quotes themselves are dropped.
int split_tail(char** table) {
    const volatile uint8_t* psp = __psp;
    unsigned length = psp[kTailLength];
    if (length > 126) length = 126;
    unsigned i = 0;
    char* out = words;
    int count = 0;
    while (count < kMostWords) {
        while (i < length && is_blank(static_cast<char>(psp[kTail + i]))) i++;
        if (i >= length || psp[kTail + i] == '\r') break;
        table[count++] = out;
        bool quoted = false;
        for (; i < length; i++) {
            char c = static_cast<char>(psp[kTail + i]);
            if (c == '\r' || (!quoted && is_blank(c))) break;
            if (c == '"') {
                quoted = !quoted;
                continue;
            }
            *out++ = c;
        }
        *out++ = '\0';
    }
    return count;
}

// DOS 3 and later put the program's path after the environment's strings.
void find_program_name() {
    const volatile uint8_t* psp = __psp;
    uint16_t segment = static_cast<uint16_t>(psp[kEnvironment] | (psp[kEnvironment + 1] << 8));
    program_name[0] = '\0';
    if (segment == 0) return;
    uint16_t at = 0;
    while (at < 0x7FFF && (peek(segment, at) != 0 || peek(segment, at + 1) != 0)) at++;
    at += 2;
    if (peek(segment, at) == 0 && peek(segment, at + 1) == 0) return;  // no path count
    at += 2;
    unsigned n = 0;
    for (; n + 1 < sizeof program_name; n++) {
        char c = static_cast<char>(peek(segment, static_cast<uint16_t>(at + n)));
        if (c == '\0') break;
        program_name[n] = c;
    }
    program_name[n] = '\0';
}

}  // namespace

void dos_start() {
    for (char* p = __bss_start; p < __bss_end; p++) *p = 0;
    for (Constructor* c = __init_array_start; c < __init_array_end; c++) (*c)();
    find_program_name();
    argv_table[0] = program_name;
    int argc = 1 + split_tail(argv_table + 1);
    argv_table[argc] = nullptr;
    int status = main(argc, argv_table);
    dos_close_streams();
    dos_exit(status);
}
