// The drive queries of the systems whose drives are letters, Windows and DOS:
// each defines these two in its own file (drives_windows.cpp, drives_dos.cpp),
// and drives_letters.cpp gives them to the run, with the usage text's lines
// on DRIVE that both share. Drive 0 is the current drive, 1 A ... 26 Z; no
// argument names a folder of its own.
#ifndef DISKROOM_DRIVES_LETTERS_H
#define DISKROOM_DRIVES_LETTERS_H

#include <cstdint>

// DriveQueries::current_directory of a letter drive; folder is always null.
bool letter_current_directory(const void* context, unsigned drive, const char* folder, char* text,
                              char* path, unsigned capacity);

// DriveQueries::free_bytes of a letter drive; folder is always null.
bool letter_free_bytes(const void* context, unsigned drive, const char* folder, uint64_t* bytes);

#endif
