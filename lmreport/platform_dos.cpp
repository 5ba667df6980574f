// The MS-DOS implementation of lmreport's system services, through
// interrupt 21h. A failed call's DOS error code is what the caller reports.
#include "dos.h"
#include "platform.h"

// The status of a start in a memory block too small for the program: 8, the
// number DOS gives that failure, which no other end of lmreport uses.
extern "C" const uint8_t dos_no_memory_status = 8;

namespace {

constexpr unsigned kMostAtOnce = 0x8000;  // 32 KiB: the largest count a DOS read takes here

// A disk file is read ahead 16 KiB at a time, in .bss: the filler bytes and
// the records of a table then cost no call of their own.
unsigned char read_ahead_buffer[16384];

uint16_t input = 0;   // the open input's handle
bool device = false;  // whether it is a character device, which cannot be positioned

// The run of zero bytes at bytes: REPE SCASD over the whole double words (ES
// is DS in a .COM program), then byte by byte from the one that differed.
unsigned zero_run(const unsigned char* bytes, unsigned count) {
    unsigned long words = count / 4;
    const unsigned char* at = bytes;
    asm volatile("cld\n\trepe scasl" : "+D"(at), "+c"(words) : "a"(0UL) : "cc", "memory");
    unsigned run = static_cast<unsigned>(at - bytes);
    if (run >= 4 && (at[-4] | at[-3] | at[-2] | at[-1]) != 0) run -= 4;
    while (run < count && bytes[run] == 0) run++;
    return run;
}

// One DOS read of at most kMostAtOnce bytes.
long read_once(unsigned char* buffer, unsigned count) {
    return dos_transfer(0x3F, input, buffer, count);
}

constexpr uint16_t kCharacterDevice = 0x80;  // device information: a character device
constexpr uint16_t kConsole = 0x03;          // ... that is the console's input or output

// Function 4400h, the device information of a handle.
bool device_information(uint16_t handle, uint16_t* information, int* error_code) {
    DosRegisters r = {};
    r.ax = 0x4400;
    r.bx = handle;
    dos_call(&r);
    if (r.carry) {
        *error_code = r.ax & 0xFF;
        return false;
    }
    *information = r.dx;
    return true;
}

bool is_device(uint16_t handle, bool* device, int* error_code) {
    uint16_t information = 0;
    if (!device_information(handle, &information, error_code)) return false;
    *device = (information & kCharacterDevice) != 0;
    return true;
}

}  // namespace

// The DOS rule: only "\\" and ":" end a component.
const char* platform_path_separators() {
    return "\\:";
}

// DOS itself opens "NAME." as NAME.
bool platform_tries_bare_name() {
    return false;
}

// DOS has no signals: a failed write is a failed write.
void platform_prepare_process(int*, char***) {}

int platform_open_input(const char* name, ReadAheadRoom* room) {
    DosRegisters r = {};
    r.ax = 0x3D00;  // read only; DOS handles carry no text translation
    r.dx = dos_offset(name);
    dos_call(&r);
    if (r.carry) return -1;
    input = r.ax;
    int error_code = 0;
    if (!is_device(input, &device, &error_code)) device = true;  // unknown: read as it comes
    room->buffer = device ? nullptr : read_ahead_buffer;
    room->capacity = sizeof read_ahead_buffer;
    room->zero_run = zero_run;
    return 0;
}

void platform_close_input() {
    dos_close(input);
}

long platform_read(unsigned char* buffer, unsigned count) {
    unsigned done = 0;
    while (done < count) {
        unsigned want = count - done < kMostAtOnce ? count - done : kMostAtOnce;
        long got = read_once(buffer + done, want);
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<unsigned>(got);
    }
    return static_cast<long>(done);
}

long platform_refill(unsigned char* buffer, unsigned count) {
    return read_once(buffer, count < kMostAtOnce ? count : kMostAtOnce);
}

// DOS positions take 32 bits; from the start they must be 0 to 7FFFFFFFh.
// DOS answers a seek on a character device with success and the read then
// waits for the device: a device cannot be positioned, as on POSIX.
int64_t platform_seek(int64_t offset, bool from_start) {
    if (device) return -1;
    if (from_start && (offset < 0 || offset > 0x7FFFFFFF)) return -1;
    DosRegisters r = {};
    r.ax = static_cast<uint16_t>(0x4200 | (from_start ? 0 : 1));
    r.bx = input;
    r.cx = static_cast<uint16_t>(static_cast<uint32_t>(offset) >> 16);
    r.dx = static_cast<uint16_t>(offset);
    dos_call(&r);
    if (r.carry) return -1;
    uint32_t position = (static_cast<uint32_t>(r.dx) << 16) | r.ax;
    return position > 0x7FFFFFFFu ? -1 : static_cast<int64_t>(position);
}

// A seek to the end (function 4202h) tells the size; the file is put back
// where it stood (4201h tells that, 4200h goes there).
int64_t platform_input_size() {
    if (device) return -1;
    int64_t position = platform_seek(0, false);
    if (position < 0) return -1;
    DosRegisters r = {};
    r.ax = 0x4202;
    r.bx = input;
    dos_call(&r);
    int64_t size = r.carry ? -1 : static_cast<int64_t>((static_cast<uint32_t>(r.dx) << 16) | r.ax);
    return platform_seek(position, true) == position ? size : -1;
}

// FAT keeps no holes: every byte of a file is read.
int64_t platform_find_data(int64_t, int64_t*) {
    return -1;
}

void platform_input_stamp(uint16_t* date, uint16_t* time) {
    DosRegisters r = {};
    r.ax = 0x5700;
    r.bx = input;
    dos_call(&r);
    *date = r.carry ? 0 : r.dx;
    *time = r.carry ? 0 : r.cx;
}

bool platform_is_device(int stream, bool* device, int* error_code) {
    return is_device(static_cast<uint16_t>(stream), device, error_code);
}

bool platform_is_terminal(int stream) {
    uint16_t information = 0;
    int error_code = 0;
    return device_information(static_cast<uint16_t>(stream), &information, &error_code) &&
           (information & kCharacterDevice) && (information & kConsole);
}

// DOS tells nothing of which file a handle writes to. Its own shell cannot
// redirect standard error anyway.
bool platform_same_file() {
    return false;
}

// Standard output is gathered in the memory between the program's data and
// its stack, as much as the block leaves there; in a block with no more
// than the program needs, in a small buffer of its own.
char* platform_output_buffer(unsigned* capacity) {
    static char least[1024];
    char* room = nullptr;
    unsigned size = dos_free_memory(&room);
    if (size > sizeof least) {
        *capacity = size;
        return room;
    }
    *capacity = sizeof least;
    return least;
}
