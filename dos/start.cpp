// Start-up of a .COM program: DOS loads the image at offset 100h of one
// segment, with the Program Segment Prefix below it, and jumps to its first
// byte. This first makes the program live inside the memory block DOS gave
// it: the block's end is at PSP:0002, and the stack goes to the top of the
// block or to FFFEh, whichever is lower, before any call. When code, data,
// .bss and a stack of STACK_ROOM bytes do not fit, it says so on handle 2
// and ends with the program's dos_no_memory_status; a block beyond 64 KiB is
// shrunk to 64 KiB, the most the program can use. Only then does it clear
// .bss (DOS does not), run the global constructors, split the command tail
// into words, call main and exit with its status; each program writes out and
// closes its own output streams before main returns.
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
// The exit status of a start in too small a block; each program defines it.
extern const uint8_t dos_no_memory_status;
}

extern "C" char __stack_room[];  // its address is the linker script's STACK_ROOM

// Helper programs of the tests that define no status of their own end so.
extern "C" __attribute__((weak)) const uint8_t dos_no_memory_status = 255;

// The first bytes of the image, which touch no stack until SP is set. The
// block runs from the PSP's segment (CS) to the paragraph at PSP:0002; its
// size in paragraphs, capped at 1000h (64 KiB), gives the top of the stack.
// SP moves there before the first int 21h on every path, the refusal's
// included: DOS starts a .COM with SP at FFFEh, which lies beyond a block
// smaller than 64 KiB, and the interrupt's frame would be written there.
// __memory_needed (from the linker script) is the end of .bss plus the stack
// room. The upper half of ESP must be clear: the code addresses its stack
// with 32-bit registers.
asm(".section .text.start,\"ax\",@progbits\n"
    ".globl _start\n"
    "_start:\n"
    "  cld\n"
    "  movw 0x02, %ax\n"  // the first paragraph beyond the block
    "  movw %cs, %bx\n"
    "  subw %bx, %ax\n"  // the block's paragraphs
    "  cmpw $0x1000, %ax\n"
    "  jb 1f\n"
    "  movl $0xfffe, %esp\n"  // 64 KiB or more: the segment's top lies in the block
    "  movw $0x1000, %bx\n"   // keep 64 KiB and give back the rest
    "  movw $0x4a00, %ax\n"   // ES is the PSP's segment, as DOS starts a .COM
    "  int $0x21\n"
    "  jmp 3f\n"
    "1:\n"
    "  movzwl %ax, %eax\n"
    "  shll $4, %eax\n"  // the block's bytes, below 64 KiB
    "  movl %eax, %esp\n"
    "  subl $2, %esp\n"  // the block's top, the stack from here on
    "  cmpl $__memory_needed, %eax\n"
    "  jae 3f\n"
    "  movw $0x4000, %ax\n"  // too small: the message on handle 2, then the exit
    "  movw $2, %bx\n"
    "  movw $dos_no_memory_text_end - dos_no_memory_text, %cx\n"
    "  movw $dos_no_memory_text, %dx\n"
    "  int $0x21\n"
    "  movb dos_no_memory_status, %al\n"
    "  movb $0x4c, %ah\n"
    "  int $0x21\n"
    "3:\n"
    "  calll dos_start\n"
    ".section .rodata\n"
    "dos_no_memory_text:\n"
    "  .ascii \"Not enough memory\\r\\n\"\n"
    "dos_no_memory_text_end:\n"
    ".text\n");

namespace {

constexpr unsigned kTailLength = 0x80;  // PSP: length of the command tail
constexpr unsigned kTail = 0x81;        // PSP: the tail, ended by CR
constexpr int kMostWords = 64;

char words[130];  // the tail's words, each ended by NUL
char* argv_table[kMostWords + 2];
// No program reads its own name: argv[0] is empty, as C allows.
char program_name[1];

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

}  // namespace

// The stack's top as the start-up set it: the top of the block, or FFFEh.
unsigned dos_free_memory(char** start) {
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    const volatile uint8_t* psp = __psp;
    uint16_t beyond = static_cast<uint16_t>(psp[2] | (psp[3] << 8));
    uint16_t paragraphs = static_cast<uint16_t>(beyond - segment);
    uint32_t top = paragraphs >= 0x1000 ? 0xFFFEu : (static_cast<uint32_t>(paragraphs) << 4) - 2;
    uint32_t low = reinterpret_cast<uintptr_t>(__bss_end);
    uint32_t stack_room = reinterpret_cast<uintptr_t>(__stack_room);
    *start = __bss_end;
    return top > low + stack_room ? static_cast<unsigned>(top - low - stack_room) : 0;
}

void dos_start() {
    for (char* p = __bss_start; p < __bss_end; p++) *p = 0;
    for (Constructor* c = __init_array_start; c < __init_array_end; c++) (*c)();
    argv_table[0] = program_name;
    int argc = 1 + split_tail(argv_table + 1);
    argv_table[argc] = nullptr;
    dos_exit(main(argc, argv_table));
}
