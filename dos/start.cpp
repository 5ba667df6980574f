// Start-up of a .COM program: DOS loads the image at offset 100h of one
// segment, with the Program Segment Prefix below it, and jumps to its first
// byte. The code runs in that segment. Its data (read-only data, data, .bss
// and the stack) lies in the same segment (com.ld) or, for a program whose
// code and data together outgrow 64 KiB, in a segment of its own that begins
// at the paragraph after the code (com_data.ld): the linker script says how
// many paragraphs above the code segment the data segment begins,
// __data_paragraphs, 0 for the first kind. Each pointer is a 16-bit offset:
// into the code segment for a function, into the data segment for anything
// else, which DS, ES and SS all hold once the start-up has set them.
//
// This first makes the program live inside the memory block DOS gave it: the
// block's end is at PSP:0002, and the stack goes to the top of the block or
// to FFFEh of the data segment, whichever is lower, before any call. When
// the code, data, .bss and a stack of STACK_ROOM bytes do not fit, it says
// so on handle 2 and ends with the program's dos_no_memory_status; a block
// beyond what the data segment can use is shrunk to that. Only then does it
// clear .bss (DOS does not), run the global constructors, split the command
// tail into words, call main and exit with its status; each program writes
// out and closes its own output streams before main returns.
#include <cstdint>

#include "dos.h"

// A freestanding build gives main no special linkage: it is an ordinary C++
// function here and in the programs.
int main(int argc, char** argv);

extern "C" {
extern char __bss_start[], __bss_end[];
typedef void (*Constructor)();
extern Constructor __init_array_start[], __init_array_end[];
// The exit status of a start in too small a block; each program defines it.
extern const uint8_t dos_no_memory_status;
[[noreturn]] void dos_start(uint16_t psp_segment);
}

// The segment of the Program Segment Prefix, which is the code's.
uint16_t dos_psp_segment;

extern "C" char __stack_room[];  // its address is the linker script's STACK_ROOM

// Helper programs of the tests that define no status of their own end so.
extern "C" __attribute__((weak)) const uint8_t dos_no_memory_status = 255;

// The first bytes of the image, which touch no stack until SP is set. The
// block runs from the PSP's segment (CS) to the paragraph at PSP:0002. SP
// moves to the block's top (FFFEh at most) in CS before the first int 21h on
// every path, the refusal's included: DOS starts a .COM with SP at FFFEh,
// which lies beyond a block smaller than 64 KiB, and the interrupt's frame
// would be written there. __memory_needed (from the linker script) is what
// the program needs from CS:0 on: the code, the data up to the end of .bss
// and the stack room. The upper half of ESP must be clear: the code
// addresses its stack with 32-bit registers. The refusal's text is in the
// code, which DS still reaches then.
asm(".section .text.start,\"ax\",@progbits\n"
    ".globl _start\n"
    "_start:\n"
    "  cld\n"
    "  movw 0x02, %ax\n"  // the first paragraph beyond the block
    "  movw %cs, %bx\n"
    "  subw %bx, %ax\n"  // the block's paragraphs
    "  movzwl %ax, %edx\n"
    "  shll $4, %edx\n"  // the block's bytes
    "  movl $0xfffe, %esp\n"
    "  cmpl $0x10000, %edx\n"
    "  jae 1f\n"
    "  leal -2(%edx), %esp\n"  // below 64 KiB: the block's top
    "1:\n"
    "  cmpl $__memory_needed, %edx\n"
    "  jb 4f\n"
    "  subw $__data_paragraphs, %ax\n"  // the paragraphs from the data segment on
    "  cmpw $0x1000, %ax\n"
    "  jae 2f\n"
    "  movzwl %ax, %ecx\n"
    "  shll $4, %ecx\n"
    "  subl $2, %ecx\n"  // the data segment's top in the block
    "  jmp 3f\n"
    "2:\n"
    "  movw $__data_paragraphs + 0x1000, %bx\n"  // keep 64 KiB of data, give back the rest
    "  movw $0x4a00, %ax\n"                      // ES is the PSP's segment, as DOS starts a .COM
    "  int $0x21\n"
    "  movl $0xfffe, %ecx\n"
    "3:\n"
    "  movw %cs, %dx\n"
    "  movw %dx, %ax\n"
    "  addw $__data_paragraphs, %ax\n"
    "  movw %ax, %ds\n"
    "  movw %ax, %es\n"
    "  movw %ax, %ss\n"  // no interrupt comes before the next instruction
    "  movl %ecx, %esp\n"
    "  movw %dx, %ax\n"  // dos_start's argument
    "  calll dos_start\n"
    "4:\n"
    "  movw $0x4000, %ax\n"  // too small: the message on handle 2, then the exit
    "  movw $2, %bx\n"
    "  movw $dos_no_memory_text_end - dos_no_memory_text, %cx\n"
    "  movw $dos_no_memory_text, %dx\n"
    "  int $0x21\n"
    "  movw %cs, %ax\n"
    "  addw $__data_paragraphs, %ax\n"
    "  movw %ax, %es\n"
    "  movb %es:dos_no_memory_status, %al\n"
    "  movb $0x4c, %ah\n"
    "  int $0x21\n"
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
    auto psp = [](unsigned at) { return dos_peek(dos_psp_segment, static_cast<uint16_t>(at)); };
    unsigned length = psp(kTailLength);
    if (length > 126) length = 126;
    unsigned i = 0;
    char* out = words;
    int count = 0;
    while (count < kMostWords) {
        while (i < length && is_blank(static_cast<char>(psp(kTail + i)))) i++;
        if (i >= length || psp(kTail + i) == '\r') break;
        table[count++] = out;
        bool quoted = false;
        for (; i < length; i++) {
            char c = static_cast<char>(psp(kTail + i));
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

// The stack's top as the start-up set it: the top of the block, or FFFEh of
// the data segment.
unsigned dos_free_memory(char** start) {
    uint16_t segment;
    asm("movw %%ds, %0" : "=r"(segment));
    uint16_t beyond =
        static_cast<uint16_t>(dos_peek(dos_psp_segment, 2) | (dos_peek(dos_psp_segment, 3) << 8));
    uint16_t paragraphs = static_cast<uint16_t>(beyond - segment);
    uint32_t top = paragraphs >= 0x1000 ? 0xFFFEu : (static_cast<uint32_t>(paragraphs) << 4) - 2;
    uint32_t low = reinterpret_cast<uintptr_t>(__bss_end);
    uint32_t stack_room = reinterpret_cast<uintptr_t>(__stack_room);
    *start = __bss_end;
    return top > low + stack_room ? static_cast<unsigned>(top - low - stack_room) : 0;
}

void dos_start(uint16_t psp_segment) {
    for (char* p = __bss_start; p < __bss_end; p++) *p = 0;
    dos_psp_segment = psp_segment;
    for (Constructor* c = __init_array_start; c < __init_array_end; c++) (*c)();
    argv_table[0] = program_name;
    int argc = 1 + split_tail(argv_table + 1);
    argv_table[argc] = nullptr;
    dos_exit(main(argc, argv_table));
}
