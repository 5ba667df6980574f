// The output streams of both programs: standard output and standard error,
// each gathered in a buffer that the formatter writes into (its sink) and
// written out through the system's write when it is full and when the
// caller says. Once a write has failed nothing more is written to that
// stream, since its output is lost anyway; the failure is kept for the
// exit status.
//
// The system's side, output_system_*.cpp (one file per system, chosen by the
// build, which the programs link), is the only place that names the calls:
// the write, the close and the line end. A stream is given it when it
// starts, so that a test gives a double of its own.
#ifndef COMMON_OUTPUT_H
#define COMMON_OUTPUT_H

#include "format.h"

// The streams, by their numbers.
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// What a stream asks of the system.
struct OutputSystem {
    bool crlf;  // the line end of text is "\r\n" (Windows, DOS), else "\n"
    // Writes all count bytes to the stream, as many system writes as it
    // takes; false when one fails or writes nothing.
    bool (*write)(int stream, const char* bytes, unsigned count);
    // Closes the stream; false when the system reports failure.
    bool (*close)(int stream);
};

// The system's own, from its file.
const OutputSystem* output_system();

struct OutputStream {
    FormatSink sink;  // first, so that make_room finds its stream
    const OutputSystem* system;
    int stream;  // kStandardOutput or kStandardError
    char* buffer;
    bool failed;  // a write went wrong
    // While a copy is made: the stream the bytes go to as well, and where
    // those not yet copied begin in the buffer.
    OutputStream* copy;
    const char* copy_from;
};

// Starts stream on the system's stream number, gathered in capacity bytes at
// buffer, with the system's line end.
void output_start(OutputStream* stream, const OutputSystem* system, int number, char* buffer,
                  unsigned capacity);

// Writes out what the stream holds, and the part of it that is copied to the
// stream's copy.
void output_write_out(OutputStream* stream);

// From here on what the stream writes out is written to copy as well, after
// it, until output_copy_end writes out the rest and stops the copy.
void output_copy_begin(OutputStream* stream, OutputStream* copy);
void output_copy_end(OutputStream* stream);

// Writes the format F with its values on the stream.
template <Format F, typename... Values>
inline void output_print(OutputStream* stream, Values... values) {
    format_into<F>(&stream->sink, values...);
}

// Writes out and closes the stream; false when a write or the close failed.
bool output_close(OutputStream* stream);

#endif
