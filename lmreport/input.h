// The reader of the open load module. Every report section reads and
// positions the input through it, and opens its table the same way; it never
// prints, so each section decides what a failure means for its report.
#ifndef LMREPORT_INPUT_H
#define LMREPORT_INPUT_H

#include <cstdint>

extern int input_handle;  // -1 until the open succeeds

// How an exact read ended.
enum InputRead {
    INPUT_WHOLE = 0,   // every byte asked for came
    INPUT_SHORT = 1,   // the file ended first
    INPUT_FAILED = 2,  // the system reported a read error
};

// Reads exactly count bytes (0 to 65535) from the current position into
// buffer, in one platform read. Returns an InputRead.
int input_read(unsigned char* buffer, unsigned count);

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
// that failed.
int input_open_table(uint32_t offset, uint16_t mark, unsigned char* head, unsigned head_size,
                     const TableErrors& errors);

#endif
