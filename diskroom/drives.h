// The two drive queries diskroom needs, behind a narrow interface, so that the
// run can be tested with a fake and each platform supplies its own.
#ifndef DISKROOM_DRIVES_H
#define DISKROOM_DRIVES_H

#include <cstdint>

// Room for the longest current directory the platforms report.
constexpr unsigned kDirectoryCapacity = 4096;

struct DriveQueries {
    // The current directory of drive (0 the current drive, 1 A ... 26 Z),
    // without drive and leading separator, components separated by "\"; a
    // "\" inside a component's name is given as "/". Returns false when the
    // drive names none.
    bool (*current_directory)(const void* context, unsigned drive, char* text, unsigned capacity);
    // The bytes an ordinary user may still write on the drive. Returns false
    // when the drive names none.
    bool (*free_bytes)(const void* context, unsigned drive, uint64_t* bytes);
    const void* context;
};

// Prepares the process before its first write: a write to a pipe whose reader
// has gone fails (unnoticed, like any failed write) instead of ending the
// process, so the exit status stays the answer.
void platform_prepare_process();

// The queries of this platform. drive_root is where lettered drives live: the
// folder that holds one folder per drive letter.
DriveQueries platform_drive_queries(const char* drive_root);

#endif
