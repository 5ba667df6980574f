// The operating system services lmreport uses, behind one narrow seam. One
// source file per platform implements them; nothing else names system calls
// but the output streams' system side, which both programs share
// (output.h).
#ifndef LMREPORT_PLATFORM_H
#define LMREPORT_PLATFORM_H

#include <cstdint>

#include "output.h"

// Room for the longest path this platform accepts, terminator included; a
// name that needs more cannot be opened on it. The build gives each
// platform's with its platform file (lmreport/CMakeLists.txt): 4096 bytes,
// and on DOS 128, the most its command tail and its own calls take.
constexpr unsigned kPathCapacity = LMREPORT_PATH_CAPACITY;

// The characters that end a path component on this system, for the default
// extension's rule: "\\" and ":" everywhere, and "/" where it is the system's
// own separator.
const char* platform_path_separators();

// Whether a name that does not open as the default extension's rule makes
// it is tried bare: as typed where its last path component has no ".", or
// without the "." that ends that component where it is its only one. On
// POSIX, where a trailing "." is a byte of the name, nothing else opens a
// file whose name has no "."; Windows and DOS open "NAME." as NAME.
bool platform_tries_bare_name();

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
    // The length of the run of zero bytes at the start of count bytes, by
    // the processor's own string scan where the platform has one; null: the
    // read-ahead's own scan.
    unsigned (*zero_run)(const unsigned char* bytes, unsigned count);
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

// Where the system keeps holes in files (ranges never written, which read as
// zero bytes): the position at or after position where bytes that may not be
// zero begin, with *data_end set to where to ask again (where a hole may
// begin next, as far as the system tells cheaply); the end of the file when
// only a hole follows. It may move the file's position. -1 when
// the system cannot tell, the position unchanged: always on a system without
// such a query.
int64_t platform_find_data(int64_t position, int64_t* data_end);

// The last-write date and time of the open input in local time, as the packed
// date and time words of the load module format. Both are 0 when the time
// cannot be had or packed.
void platform_input_stamp(uint16_t* date, uint16_t* time);

// The size in bytes of the open input where it is a disk file: POSIX fstat,
// WASI fd_filestat_get, Windows GetFileSizeEx, DOS a seek to its end and
// back. -1 where the system cannot tell (a FIFO, a device).
int64_t platform_input_size();

// Whether the stream is a character device (console, null device) rather than
// a file or a pipe. Returns false with the system's error code (0 to 255) in
// *error_code when the system cannot tell.
bool platform_is_device(int stream, bool* is_device, int* error_code);

// Whether the stream is a terminal (the console), whose output goes out as
// it is made rather than in large blocks.
bool platform_is_terminal(int stream);

// Whether standard output and standard error write to one and the same file
// or pipe, as after "> log 2>&1". False when the system cannot tell.
bool platform_same_file();

// The room standard output is gathered in before it is written:
// kOutputBufferSize, or on DOS what the memory block leaves free. Sets
// *capacity.
constexpr unsigned kOutputBufferSize = 65536;
char* platform_output_buffer(unsigned* capacity);

#endif
