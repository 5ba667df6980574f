// The reader of the open load module. It owns input_handle and its
// read-ahead; every report section reads and positions the input through it,
// and opens its table the same way. It never prints, so each section decides
// what a failure means for its report.
#ifndef LMREPORT_INPUT_H
#define LMREPORT_INPUT_H

#include <cstdint>

#include "read_ahead.h"
#include "records.h"

// The open load module: read ahead when it is a disk file, else read as it
// comes, each read and seek one call of the platform's.
struct InputFile {
    bool open;
    bool buffered;
    ReadAhead ahead;
};

extern InputFile input_handle;

// Opens the named file as input_handle. Returns 0, or -1 when it cannot be
// opened or is a folder.
int input_open(const char* name);

// Closes input_handle, when it is open.
void input_close();

// How an exact read ended.
enum InputRead {
    INPUT_WHOLE = 0,   // every byte asked for came
    INPUT_SHORT = 1,   // the file ended first
    INPUT_FAILED = 2,  // the system reported a read error
};

// The byte a read that ended as result could not accept, for a ReadStop
// (records.h): the end of the file where the file ended first, else, where
// the system failed the read, the offset of the part it was to take.
constexpr int64_t stop_refused(int result, int64_t offset) {
    return result == INPUT_SHORT ? kStopAtEnd : offset;
}

// Fetches exactly count bytes (0 to 65535) from the current position into
// buffer. Returns an InputRead.
int input_fetch(unsigned char* buffer, unsigned count);

// The next count bytes in place, where the read-ahead holds them whole, else
// fetched into scratch (count bytes). *result is an InputRead; the bytes are
// valid until the next call of the reader.
inline const unsigned char* input_fetch_in_place(unsigned count, unsigned char* scratch,
                                                 int* result) {
    if (input_handle.buffered) {
        const unsigned char* bytes = read_ahead_take(&input_handle.ahead, count);
        if (bytes != nullptr) {
            *result = INPUT_WHOLE;
            return bytes;
        }
    }
    *result = input_fetch(scratch, count);
    return scratch;
}

// The count bytes at offset from the start, taken as a seek there and a read
// would take them, where the read-ahead holds them whole; null when it does
// not, with nothing taken.
inline const unsigned char* input_take_at(int64_t offset, unsigned count) {
    if (!input_handle.buffered) return nullptr;
    return read_ahead_take_at(&input_handle.ahead, offset, count);
}

// Passes over zero bytes and fetches the first byte that is not zero.
// Returns INPUT_WHOLE, or how the read that found no such byte ended.
int input_skip_zeros(unsigned char* byte);

// Where the input stands: the offset of the next byte a read takes, or -1
// where the system cannot tell.
int64_t input_position();

// The size of the input in bytes, or -1 where the system cannot tell (a FIFO
// or a device).
int64_t input_size();

// Positions the input at offset bytes from its start, or from where it
// stands. Returns 0, or -1 when the platform reports failure.
int input_seek_start(int64_t offset);
int input_seek_current(int64_t offset);

// The error numbers a table's opening ends with, in the order of its steps.
struct TableErrors {
    int seek;  // the offset is negative as a signed 32-bit number, or the seek fails
    int head;  // the head cannot be read whole
    int mark;  // the head's first word is not the table's mark
};

// Opens an optional table: positions the input at offset, reads head_size
// bytes of head and checks that they begin with the 16-bit mark. Returns 0,
// with the input just after the head, or the error number for the first step
// that failed, with *stop set to where the run stopped: at field_offset, the
// header's field that holds the table's offset, where it cannot be sought.
int input_open_table(uint32_t offset, uint16_t mark, unsigned char* head, unsigned head_size,
                     const TableErrors& errors, unsigned field_offset, ReadStop* stop);

#endif
