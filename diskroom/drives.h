// The two drive queries diskroom needs, behind a narrow interface, so that the
// run can be tested with a fake and each platform supplies its own.
#ifndef DISKROOM_DRIVES_H
#define DISKROOM_DRIVES_H

#include <cstdint>

// Room for the longest current directory the platforms report.
constexpr unsigned kDirectoryCapacity = 4096;

struct DriveQueries {
    // Whether a drive argument names a folder of its own rather than a drive
    // (POSIX: an argument that holds a "/"); null where none does. The queries
    // are then asked about that folder.
    bool (*names_folder)(const char* argument);
    // The current directory of drive (0 the current drive, 1 A ... 26 Z), or
    // when folder is not null that folder's absolute path, in two forms of
    // capacity bytes each: text, as the dot rule reads it, without drive and
    // leading separator, components separated by "\" (a "\" inside a
    // component's name given as "/"); and path, as a user of the platform
    // types it ("/srv/backup" on POSIX, "C:\TOOLS" on Windows and DOS).
    // Returns false when the drive or the folder names none.
    bool (*current_directory)(const void* context, unsigned drive, const char* folder, char* text,
                              char* path, unsigned capacity);
    // The bytes an ordinary user may still write on the drive, or on the
    // folder's file system. Returns false when the drive or folder names none.
    bool (*free_bytes)(const void* context, unsigned drive, const char* folder, uint64_t* bytes);
    const void* context;
};

// The usage text's lines on DRIVE: what an argument names on this platform.
extern const char kDriveHelp[];

struct OutputSystem;

// Prepares the process before its first write: a write to a pipe whose reader
// has gone fails (unnoticed, like any failed write) instead of ending the
// process, so the exit status stays the answer. Where the system hands the
// command line over in another form (Windows: wide characters), replaces the
// words with their UTF-8 text, the encoding the run reads and prints, and
// makes a console on standard output show that text as UTF-8. Returns the
// system side that standard output is written through (output.h): the
// system's own, or on Windows for that console the same with bare line feeds.
const OutputSystem* platform_prepare_process(int* argc, char*** argv);

// The queries of this platform. drive_root is where lettered drives live: the
// folder that holds one folder per drive letter.
DriveQueries platform_drive_queries(const char* drive_root);

#endif
