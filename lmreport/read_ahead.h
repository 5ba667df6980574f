// Read-ahead over one file: reads are served from a buffer the caller gives,
// refilled by one system read, and seeks inside the buffer cost no system
// call. Reads and seeks give the results exact reads and seeks would give,
// errors included. The system is reached only through the RawFile passed in.
#ifndef LMREPORT_READ_AHEAD_H
#define LMREPORT_READ_AHEAD_H

#include <cstdint>

// The system operations on a handle that a platform layer supplies.
struct RawFile {
    // An exact read: retries until all bytes have come or the file ends.
    // Returns the number read, or -1 on a system error.
    long (*read)(int handle, unsigned char* buffer, unsigned count);
    // One system read of at most count bytes: 0 only at the end of the file.
    long (*refill)(int handle, unsigned char* buffer, unsigned count);
    // A seek from the start or from the current position: the new position,
    // or -1.
    int64_t (*seek)(int handle, int64_t offset, bool from_start);
};

// The state of one file read ahead. The buffer holds the bytes from file
// position base on; the system's own position stands at base + length, and
// the caller's position is base + cursor.
struct ReadAhead {
    const RawFile* raw;
    int handle;
    unsigned char* buffer;
    unsigned capacity;  // of buffer; larger reads go straight to the caller
    bool known;         // whether base + length is the system's position
    int64_t base;
    unsigned length;  // bytes held
    unsigned cursor;  // the caller's position in the buffer
};

// Starts read-ahead on a handle just opened, positioned at 0.
void read_ahead_start(ReadAhead* file, const RawFile* raw, int handle, unsigned char* buffer,
                      unsigned capacity);

// As RawFile's read and seek.
long read_ahead_read(ReadAhead* file, unsigned char* to, unsigned count);
int64_t read_ahead_seek(ReadAhead* file, int64_t offset, bool from_start);

#endif
