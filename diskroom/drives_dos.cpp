// The MS-DOS drive queries, through interrupt 21h: drive 0 is the current
// drive, 1 is A. Free space comes from the FAT32 call 7303h where DOS 7.1 has
// it (drives beyond 2 GiB), else from 36h.
#include <cstring>

#include "dos.h"
#include "drives.h"
#include "drives_letters.h"
#include "output.h"

// The status of a start in a memory block too small for the program: 3, the
// status of every other failure to get an answer.
extern "C" const uint8_t dos_no_memory_status = 3;

namespace {

constexpr unsigned kDosDirectorySize = 64;  // what function 47h writes at most

// The letter of drive 0, the current drive (function 19h: 0 is A).
char drive_letter(unsigned drive) {
    if (drive != 0) return static_cast<char>('A' + drive - 1);
    DosRegisters r = {};
    r.ax = 0x1900;
    dos_call(&r);
    return static_cast<char>('A' + (r.ax & 0xFF));
}

uint32_t get_u32(const unsigned char* p) {
    return p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Function 7303h, the extended free space of a FAT32-aware DOS. Its answer:
//   0x04 4 sectors per cluster   0x08 4 bytes per sector
//   0x0C 4 available clusters    0x10 4 total clusters
bool extended_free_bytes(unsigned drive, uint64_t* bytes) {
    char root[4] = {drive_letter(drive), ':', '\\', '\0'};
    unsigned char answer[44] = {};
    answer[0] = sizeof answer;
    DosRegisters r = {};
    r.ax = 0x7303;
    r.cx = sizeof answer;
    r.dx = dos_offset(root);
    r.di = dos_offset(answer);
    dos_call(&r);
    // A DOS without the call leaves the carry set or AL at 0.
    if (r.carry || (r.ax & 0xFF) == 0x00) return false;
    *bytes = static_cast<uint64_t>(get_u32(answer + 0x0C)) * get_u32(answer + 0x04) *
             get_u32(answer + 0x08);
    return true;
}

}  // namespace

// Function 47h gives the text of the dot rule; the path a user types puts the
// drive and the root's backslash before it.
bool letter_current_directory(const void*, unsigned drive, const char*, char* text, char* path,
                              unsigned capacity) {
    char directory[kDosDirectorySize] = {};
    DosRegisters r = {};
    r.ax = 0x4700;
    r.dx = static_cast<uint16_t>(drive);
    r.si = dos_offset(directory);
    dos_call(&r);
    size_t length = strlen(directory);
    if (r.carry || length + 3 >= capacity) return false;
    strcpy(text, directory);
    path[0] = drive_letter(drive);
    path[1] = ':';
    path[2] = '\\';
    strcpy(path + 3, directory);
    return true;
}

bool letter_free_bytes(const void*, unsigned drive, const char*, uint64_t* bytes) {
    if (extended_free_bytes(drive, bytes)) return true;
    DosRegisters r = {};
    r.ax = 0x3600;
    r.dx = static_cast<uint16_t>(drive);
    dos_call(&r);
    if (r.ax == 0xFFFF) return false;  // no such drive
    // Available clusters x sectors per cluster x bytes per sector.
    *bytes = static_cast<uint64_t>(r.bx) * r.ax * r.cx;
    return true;
}

// DOS has no signals: a failed write is a failed write.
const OutputSystem* platform_prepare_process(int*, char***) {
    return output_system();
}
