// The MS-DOS implementation of lmreport's system services, through
// interrupt 21h. A failed call's DOS error code is what the caller reports.
#include <cstdio>

#include "dos.h"
#include "platform.h"

namespace {

constexpr unsigned kMostAtOnce = 0x8000;  // 32 KiB: the largest count a DOS read takes here

int64_t seek(int handle, int64_t offset, uint8_t origin) {
    DosRegisters r = {};
    r.ax = static_cast<uint16_t>(0x4200 | origin);
    r.bx = static_cast<uint16_t>(handle);
    r.cx = static_cast<uint16_t>(static_cast<uint32_t>(offset) >> 16);
    r.dx = static_cast<uint16_t>(offset);
    dos_call(&r);
    if (r.carry) return -1;
    uint32_t position = (static_cast<uint32_t>(r.dx) << 16) | r.ax;
    return position > 0x7FFFFFFFu ? -1 : static_cast<int64_t>(position);
}

}  // namespace

// The DOS rule: only "\\" and ":" end a component.
const char* platform_path_separators() {
    return "\\:";
}

// DOS has no signals: a failed write is a failed write.
void platform_prepare_process(int*, char***) {}

int platform_open_input(const char* name) {
    DosRegisters r = {};
    r.ax = 0x3D00;  // read only; DOS handles carry no text translation
    r.dx = dos_offset(name);
    dos_call(&r);
    return r.carry ? -1 : r.ax;
}

void platform_close(int handle) {
    DosRegisters r = {};
    r.ax = 0x3E00;
    r.bx = static_cast<uint16_t>(handle);
    dos_call(&r);
}

long platform_read(int handle, unsigned char* buffer, unsigned count) {
    unsigned done = 0;
    while (done < count) {
        unsigned want = count - done < kMostAtOnce ? count - done : kMostAtOnce;
        DosRegisters r = {};
        r.ax = 0x3F00;
        r.bx = static_cast<uint16_t>(handle);
        r.cx = static_cast<uint16_t>(want);
        r.dx = dos_offset(buffer + done);
        dos_call(&r);
        if (r.carry) return -1;
        if (r.ax == 0) break;
        done += r.ax;
    }
    return static_cast<long>(done);
}

int64_t platform_seek_start(int handle, int64_t offset) {
    return seek(handle, offset, 0);
}

int64_t platform_seek_current(int handle, int64_t offset) {
    return seek(handle, offset, 1);
}

void file_stamp(int handle, uint16_t* date, uint16_t* time) {
    DosRegisters r = {};
    r.ax = 0x5700;
    r.bx = static_cast<uint16_t>(handle);
    dos_call(&r);
    *date = r.carry ? 0 : r.dx;
    *time = r.carry ? 0 : r.cx;
}

bool platform_is_device(FILE* stream, bool* is_device, int* error_code) {
    DosRegisters r = {};
    r.ax = 0x4400;
    r.bx = static_cast<uint16_t>(fileno(stream));
    dos_call(&r);
    if (r.carry) {
        *error_code = r.ax & 0xFF;
        return false;
    }
    *is_device = (r.dx & 0x80) != 0;
    return true;
}

// DOS tells nothing of which file a handle writes to. Its own shell cannot
// redirect standard error anyway.
bool platform_same_file(FILE*, FILE*) {
    return false;
}

// The runtime's streams have fixed buffers of their own.
void platform_buffer_output(FILE*) {}
