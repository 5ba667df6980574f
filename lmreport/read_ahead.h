// Read-ahead over one file: reads are served from a buffer the caller gives,
// refilled by one system read, and seeks inside the buffer cost no system
// call. Reads and seeks give the results exact reads and seeks would give,
// errors included. The system is reached only through the RawFile passed in.
#ifndef LMREPORT_READ_AHEAD_H
#define LMREPORT_READ_AHEAD_H

#include <cstdint>

// The system operations on the one open file that a platform layer supplies.
struct RawFile {
    // An exact read: retries until all bytes have come or the file ends.
    // Returns the number read, or -1 on a system error.
    long (*read)(unsigned char* buffer, unsigned count);
    // One system read of at most count bytes: 0 only at the end of the file.
    long (*refill)(unsigned char* buffer, unsigned count);
    // A seek from the start or from the current position: the new position,
    // or -1.
    int64_t (*seek)(int64_t offset, bool from_start);
    // Where the file may have holes (ranges never written, which read as
    // zero bytes): the position at or after position where bytes that may
    // not be zero begin, with *data_end set to where to ask again (where a
    // hole may begin next, or the file ends, as far as the system tells
    // cheaply); the end of the file when nothing but a hole follows. It may move the system's
    // position. -1 when the system cannot tell, its position unchanged. Null where files have no
    // holes.
    int64_t (*find_data)(int64_t position, int64_t* data_end);
};

// The state of one file read ahead. The buffer holds the bytes from file
// position base on; the system's own position stands at base + length, and
// the caller's position is base + cursor.
struct ReadAhead {
    const RawFile* raw;
    unsigned char* buffer;
    unsigned capacity;  // of buffer; larger reads go straight to the caller
    bool known;         // whether base + length is the system's position
    int64_t base;
    unsigned length;  // bytes held
    unsigned cursor;  // the caller's position in the buffer
    // Before this position find_data is not asked again: a hole that begins
    // before it is read as the zeros it holds.
    int64_t data_end;
    // The length of the run of zero bytes at the start of count bytes, where
    // the system scans faster than the read-ahead's own loop; else null.
    unsigned (*zero_run)(const unsigned char* bytes, unsigned count);
};

// Starts read-ahead on a file just opened, positioned at 0, with its own scan
// for zero bytes.
void read_ahead_start(ReadAhead* file, const RawFile* raw, unsigned char* buffer,
                      unsigned capacity);

// As RawFile's read and seek.
long read_ahead_read(ReadAhead* file, unsigned char* to, unsigned count);
int64_t read_ahead_seek(ReadAhead* file, int64_t offset, bool from_start);

// The next count bytes where the buffer holds them whole, taken as read; null
// when it does not, with nothing taken.
inline const unsigned char* read_ahead_take(ReadAhead* file, unsigned count) {
    unsigned cursor = file->cursor;
    if (count > file->length - cursor) return nullptr;
    file->cursor = cursor + count;
    return file->buffer + cursor;
}

// The count bytes at file position, where the buffer holds them whole, taken
// as a seek there and a read would take them; null when it does not, with
// nothing taken.
inline const unsigned char* read_ahead_take_at(ReadAhead* file, int64_t position, unsigned count) {
    int64_t at = position - file->base;
    if (!file->known || at < 0 || at > file->length || count > file->length - at) return nullptr;
    file->cursor = static_cast<unsigned>(at) + count;
    return file->buffer + at;
}

// Passes over zero bytes and reads the first byte that is not zero into
// *byte, as one-byte reads would until one gave a byte other than zero, but
// by scanning the buffer, and passing over the holes the system reports
// without reading them. Returns 1, 0 when the file ends first, or -1 when a
// read fails first.
long read_ahead_skip_zeros(ReadAhead* file, unsigned char* byte);

#endif
