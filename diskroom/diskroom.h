// diskroom: prints the free bytes of a drive and tells the calling script by
// its exit status whether more than a given number of bytes is free there.
#ifndef DISKROOM_DISKROOM_H
#define DISKROOM_DISKROOM_H

#include <cstdint>

#include "drives.h"
#include "output.h"

// Exit statuses.
constexpr int kRoomEnough = 0;      // more free bytes than required
constexpr int kDotDirectory = 1;    // the current directory's last component has a "."
constexpr int kRoomShort = 2;       // free bytes equal to or below the required
constexpr int kUsageOrFailure = 3;  // too few arguments, or the free-space query failed

// One run over argv (argv[0] is the program); writes into out, which the
// caller writes out and closes, and returns the exit status. The words
// --help, -h, /? and --version alone print the usage text or the version
// instead, with status 0. With --json as the first word the run is that of
// the words after it, written as one JSON object.
int diskroom_run(int argc, char** argv, const DriveQueries& drives, OutputStream* out);

// The required bytes: leading blanks skipped, an optional sign, decimal digits
// up to the first other character. Saturates at the 64-bit limits.
int64_t parse_bytes(const char* text);

// The drive number the argument's first byte selects: 1 to 26 for a letter,
// either case, else 0, the current drive.
unsigned drive_number(const char* argument);

// Whether the last component of a current-directory text holds a ".".
bool last_component_has_dot(const char* directory);

#endif
