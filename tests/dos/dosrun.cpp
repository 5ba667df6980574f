// DOSRUN.COM, the test helper that runs a program in DOSBox as the test suite
// needs it: standard error into a file, standard output into a file, onto the
// null device, closed, or left on the console; the exit status passed on.
// DOSBox's own shell redirects neither standard error nor a closed handle.
//   DOSRUN MODE[T][KIB] ERRFILE PROGRAM [TAIL]
// MODE: F (standard output into OUT.TXT beside ERRFILE), N (NUL), C (closed),
// T (the console). TAIL goes to the program exactly as written. With T (for
// the benchmark) TICKS.TXT beside ERRFILE gets the BIOS ticks the run took,
// to a thousandth, and the number of int 21h calls it made. With KIB the
// program runs in a hole of that many KiB: below it this program, above it a
// guard block of a known pattern and then the rest of memory, both taken by
// this program; when the guard or its memory control block has changed after
// the run, the status is 254 whatever the program's. The status, the
// program's or this helper's own (249 to 254), is also written as a decimal
// line to RC.TXT beside ERRFILE, where a batch file cannot read it exactly.
#include <cstdint>
#include <cstring>

#include "dos.h"
#include "format.h"

extern "C" {
extern const volatile uint8_t __psp[];
uint32_t dosrun_saved_esp;  // what the exec may destroy
uint16_t dosrun_saved_ss;
uint32_t dosrun_calls;     // int 21h calls counted while the hook is in place
uint16_t dosrun_old21[2];  // the vector before the hook: offset, segment
void dosrun_int21();
}

// The counting hook: one more call, then on to DOS. The flags that the caller
// gets back are those DOS leaves in the interrupt frame, which this does not
// touch.
asm(".text\n"
    ".globl dosrun_int21\n"
    "dosrun_int21:\n"
    "  addl $1, %cs:dosrun_calls\n"
    "  ljmpw *%cs:dosrun_old21\n");

namespace {

bool cannot_drain(FormatSink*) {
    return false;
}

// Formats a line into text, which holds size bytes, and terminates it.
template <Format F, typename... Values>
void put_line(char* text, unsigned size, Values... values) {
    FormatSink sink = {text, text + size - 1, false, cannot_drain, kNamesAsTheyAre};
    format_into<F>(&sink, values...);
    *sink.at = '\0';
}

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

// The BIOS tick count at 0040:006C, 18.2 a second.
uint32_t bios_ticks() {
    uint32_t ticks = 0;
    for (uint16_t i = 0; i < 4; i++)
        ticks |= static_cast<uint32_t>(dos_peek(0x40, 0x6C + i)) << (8 * i);
    return ticks;
}

// Spins until the BIOS tick count changes; returns how many times it looked.
// The timer's interrupt moves the count, so a spin from one change to the
// next measures a tick in looks, which the emulator's fixed speed keeps the
// same from tick to tick.
uint32_t spin_to_next_tick() {
    uint32_t now = bios_ticks();
    uint32_t looks = 0;
    while (bios_ticks() == now) looks++;
    return looks;
}

// Puts the counting hook on int 21h (functions 35h and 25h), or takes it off.
void hook_int21(bool on) {
    DosRegisters r = {};
    if (on) {
        uint16_t es = 0;
        uint16_t bx = 0;
        asm volatile("push %%es\n\tint $0x21\n\tmov %%es, %0\n\tpop %%es"
                     : "=r"(es), "=b"(bx)
                     : "a"(static_cast<uint16_t>(0x3521))
                     : "cc", "memory");
        dosrun_old21[0] = bx;
        dosrun_old21[1] = es;
        dosrun_calls = 0;
        r.ax = 0x2521;
        r.dx = dos_offset(reinterpret_cast<const void*>(&dosrun_int21));
        dos_call(&r);
        return;
    }
    uint16_t ax = 0x2521;
    asm volatile("push %%ds\n\tmov %w1, %%ds\n\tint $0x21\n\tpop %%ds"
                 : "+a"(ax)
                 : "r"(dosrun_old21[1]), "d"(dosrun_old21[0])
                 : "cc", "memory");
}

// Writes text as the whole of a new file.
void write_file(const char* name, const char* text) {
    DosRegisters r = {};
    r.ax = 0x3C00;
    r.dx = dos_offset(name);
    dos_call(&r);
    if (r.carry) return;
    uint16_t handle = r.ax;
    r = {};
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = static_cast<uint16_t>(strlen(text));
    r.dx = dos_offset(text);
    dos_call(&r);
    r = {};
    r.ax = 0x3E00;
    r.bx = handle;
    dos_call(&r);
}

// 64 KiB: whatever the hole's size, the guard reaches past the end of the
// child's 64 KiB segment, so that no write the child can address beyond its
// block escapes it.
constexpr uint16_t kGuardParagraphs = 0x1000;
constexpr uint32_t kGuardBytes = kGuardParagraphs * 16u;

uint8_t guard_byte(uint16_t offset) {
    return static_cast<uint8_t>(0xA5 ^ offset);
}

// Function 48h: a block of that many paragraphs, or 0.
uint16_t allocate(uint16_t paragraphs) {
    DosRegisters r = {};
    r.ax = 0x4800;
    r.bx = paragraphs;
    return call(r) ? r.ax : 0;
}

// Function 49h.
void release(uint16_t segment) {
    uint16_t ax = 0x4900;
    asm volatile("push %%es\n\tmov %w1, %%es\n\tint $0x21\n\tpop %%es"
                 : "+a"(ax)
                 : "r"(segment)
                 : "cc", "memory");
}

uint16_t largest_free() {
    DosRegisters r = {};
    r.ax = 0x4800;
    r.bx = 0xFFFF;
    call(r);
    return r.bx;
}

struct Hole {
    uint16_t block = 0;  // the hole's segment, free once made
    uint16_t guard = 0;  // the guard block's segment, or 0
    uint16_t rest = 0;
};

// Leaves a free hole of kib KiB as the lowest block of free memory, the guard
// right above it and every other free block taken, so that the program must
// run in the hole. Upper memory is unlinked and allocation is first fit, so
// that DOS looks nowhere else. Returns the blocks taken, guard 0 when memory
// is short.
Hole make_hole(unsigned kib) {
    Hole hole;
    DosRegisters r = {};
    r.ax = 0x5803;  // unlink the upper memory blocks
    r.bx = 0;
    call(r);
    r = {};
    r.ax = 0x5801;  // first fit, low memory only
    r.bx = 0;
    call(r);
    uint16_t hole_block = allocate(static_cast<uint16_t>(kib * 64));
    if (hole_block == 0) return hole;
    hole.block = hole_block;
    hole.guard = allocate(kGuardParagraphs);
    if (hole.guard == 0) return hole;
    hole.rest = allocate(largest_free());
    // Small free blocks elsewhere stay taken until the exit frees them.
    for (uint16_t left = largest_free(); left != 0 && allocate(left) != 0; left = largest_free()) {
    }
    for (uint32_t i = 0; i < kGuardBytes; i++) {
        uint16_t offset = static_cast<uint16_t>(i);
        dos_poke(hole.guard, offset, guard_byte(offset));
    }
    release(hole_block);
    return hole;
}

// The child's PSP, found by what a PSP holds: INT 20h at its start and this
// program's PSP as its parent at 16h. It lies in the hole, above the copy of
// the environment.
uint16_t child_psp(uint16_t hole_block, uint16_t owner) {
    for (uint16_t segment = hole_block; segment < hole_block + 0x200; segment++) {
        if (dos_peek(segment, 0) == 0xCD && dos_peek(segment, 1) == 0x20 &&
            (dos_peek(segment, 0x16) | (dos_peek(segment, 0x17) << 8)) == owner)
            return segment;
    }
    return hole_block;
}

// The guard's control block (one paragraph below it: the type, the owner's
// PSP, the size in paragraphs) and its bytes, as they were. The six bytes
// from the child's PSP:FFFA, where DOSBox itself puts the entry frame of a
// .COM program whatever the size of its block, are not the program's doing.
bool guard_intact(const Hole& hole, uint16_t owner) {
    uint16_t mcb = static_cast<uint16_t>(hole.guard - 1);
    uint32_t frame = (static_cast<uint32_t>(child_psp(hole.block, owner)) << 4) + 0xFFFA;
    uint32_t base = static_cast<uint32_t>(mcb) << 4;
    auto in_frame = [frame](uint32_t linear) { return linear >= frame && linear < frame + 6; };
    for (uint32_t i = 0; i < kGuardBytes; i++) {
        if (in_frame(base + 16 + i)) continue;
        uint16_t offset = static_cast<uint16_t>(i);
        if (dos_peek(hole.guard, offset) != guard_byte(offset)) return false;
    }
    uint8_t expected[5] = {'M', static_cast<uint8_t>(owner), static_cast<uint8_t>(owner >> 8),
                           static_cast<uint8_t>(kGuardParagraphs),
                           static_cast<uint8_t>(kGuardParagraphs >> 8)};
    for (uint16_t i = 0; i < 5; i++) {
        if (in_frame(base + i)) continue;
        if (dos_peek(mcb, i) != expected[i]) return false;
    }
    return true;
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

// Runs the program as the command tail says; returns its exit status or this
// helper's own failure status.
int run() {
    unsigned end = __psp[0x80];
    unsigned at = 0;
    char word[8];
    at = next_word(at, end, word, sizeof word);
    mode = word[0];
    bool timed = word[1] == 'T';
    unsigned hole_kib = 0;
    for (const char* d = word + (timed ? 2 : 1); *d >= '0' && *d <= '9'; d++)
        hole_kib = hole_kib * 10 + (*d - '0');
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
    Hole hole;
    if (hole_kib != 0) {
        hole = make_hole(hole_kib);
        if (hole.guard == 0) return 249;
    }
    static uint16_t block[7];
    block[0] = 0;  // the environment of this program
    block[1] = dos_offset(tail);
    block[2] = segment;
    block[3] = 0x5C;  // the FCBs of this program's PSP
    block[4] = segment;
    block[5] = 0x6C;
    block[6] = segment;
    // A timed run starts right after a tick and ends by spinning to the
    // next one: the looks that spin took, against those of a whole tick,
    // are the part of the last tick the run did not use. So the time is
    // told in thousandths of a tick, where whole ticks alone would show a
    // run of 1.5 ticks as 1 or 2, by the phase of the tick it started at.
    uint32_t looks_a_tick = 0;
    if (timed) {
        spin_to_next_tick();
        looks_a_tick = spin_to_next_tick();
    }
    uint32_t started = bios_ticks();
    if (timed) hook_int21(true);
    bool executed = execute(program, block);
    if (timed) hook_int21(false);
    uint32_t ticks = bios_ticks() - started;
    if (!executed) return 253;
    if (timed) {
        uint32_t rest = spin_to_next_tick();
        if (looks_a_tick == 0) looks_a_tick = 1;
        if (rest > looks_a_tick) rest = looks_a_tick;
        uint32_t thousandths =
            ticks * 1000 + 1000 - static_cast<uint32_t>(uint64_t{rest} * 1000 / looks_a_tick);
        static char line[64];
        static char ticks_name[80];
        put_line<"%u.%03u %u\r\n">(line, sizeof line, static_cast<unsigned>(thousandths / 1000),
                                   static_cast<unsigned>(thousandths % 1000),
                                   static_cast<unsigned>(dosrun_calls));
        strcpy(ticks_name, output_name);
        strcpy(ticks_name + strlen(ticks_name) - 7, "TICKS.TXT");
        write_file(ticks_name, line);
    }

    r = {};
    r.ax = 0x4D00;
    call(r);
    int status = r.ax & 0xFF;
    if (hole.guard != 0) {
        if (!guard_intact(hole, segment)) status = 254;
        release(hole.guard);
        if (hole.rest != 0) release(hole.rest);
    }
    return status;
}

}  // namespace

int main(int, char**) {
    int status = run();
    static char line[8];
    static char status_name[80];
    put_line<"%d\r\n">(line, sizeof line, status);
    strcpy(status_name, output_name);  // ...\OUT.TXT, set before any return of run()
    strcpy(status_name + strlen(status_name) - 7, "RC.TXT");
    write_file(status_name, line);
    return status;
}
