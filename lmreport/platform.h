// The operating system services lmreport uses, behind one narrow seam. One
// source file per platform implements them; nothing else names system calls.
#ifndef LMREPORT_PLATFORM_H
#define LMREPORT_PLATFORM_H

#include <cstdint>
#include <cstdio>

// Room for the longest path the platforms accept, terminator included. A name
// that needs more cannot be opened on any of them.
constexpr unsigned kPathCapacity = 4096;

// The characters that end a path component on this system, for the default
// extension's rule: "\\" and ":" everywhere, and "/" where it is the system's
// own separator.
const char* platform_path_separators();

// Prepares the process before its first write: a write to a pipe whose reader
// has gone fails like any other write instead of ending the process. Where
// the system hands the command line over in another form (Windows: wide
// characters), replaces the words with their UTF-8 text, the encoding the
// other services take names in.
void platform_prepare_process(int* argc, char*** argv);

// Where a disk file is read ahead: a buffer of the platform's.
struct ReadAheadRoom {
    unsigned char* buffer;  // null: the file is read as it comes
    unsigned capacity;
};

// Opens the load module read-only, bytes exactly as stored, without waiting
// for a writer of a FIFO; one input is open at a time. Returns 0, with room
// set when the file may be read ahead (a disk file), or -1 when the file
// cannot be opened or is a folder.
int platform_open_input(const char* name, ReadAheadRoom* room);

// Closes the input that platform_open_input opened.
void platform_close_input();

// The raw operations on the open input. platform_read is exact: it retries
// until all count bytes have come or the file ends, and returns the number
// read (short only at end of file), or -1 when the system reports a read
// error. platform_refill is one system read of at most count bytes, 0 only at
// the end of the file. platform_seek positions the file at offset bytes from
// its start or from where it stands and returns the new position, or -1 on
// failure (always for what cannot be positioned).
long platform_read(unsigned char* buffer, unsigned count);
long platform_refill(unsigned char* buffer, unsigned count);
int64_t platform_seek(int64_t offset, bool from_start);

// The last-write date and time of the open input in local time, as the packed
// date and time words of the load module format. Both are 0 when the time
// cannot be had or packed.
void file_stamp(uint16_t* date, uint16_t* time);

// Whether the stream is a character device (console, null device) rather than
// a file or a pipe. Returns false with the system's error code (0 to 255) in
// *error_code when the system cannot tell.
bool platform_is_device(FILE* stream, bool* is_device, int* error_code);

// Whether the two streams write to one and the same file or pipe, as after
// "> log 2>&1". False when the system cannot tell.
bool platform_same_file(FILE* a, FILE* b);

// Gives a redirected stream (a file or a pipe) large output blocks. Called
// before anything is written to it.
void platform_buffer_output(FILE* stream);

#endif
