// The one printf-style formatter of lmreport: the conversions the report's
// formats use (%s, %d, %u and %X, with the flags "-" and "0" and a width of
// at most 64),
// written into a sink: an output stream's buffer or a text. A conversion it
// does not know is written out as it stands, so that a format no one tested
// shows its mistake in the output.
//
// A format text is one of the program's constants: it is parsed once, at its
// first use, into pieces (literal runs, line ends, conversions) kept by its
// address, and every later use runs the pieces: literal runs are copied whole
// and numbers go through tables of digit pairs.
#ifndef LMREPORT_PRINT_FORMAT_H
#define LMREPORT_PRINT_FORMAT_H

#include <cstdarg>
#include <cstdint>

// Where formatted bytes go: the room from at to end. When it runs out, drain
// is called to make more (an output stream writes out what it holds); it
// returns false when it cannot (a text is full), and what does not fit is
// cut.
struct FormatSink {
    char* at;
    char* end;
    bool crlf;  // "\n" goes out as carriage return and line feed
    bool (*drain)(FormatSink* sink);
};

// Writes the formatted text into the sink, taking the values from *values.
void format_to(FormatSink* sink, const char* format, va_list* values);

// Copies count bytes of text into the sink, "\n" made the sink's line end.
void format_put_text(FormatSink* sink, const char* text, unsigned count);

// Formats into text, which holds capacity bytes (at least 1), cutting what
// does not fit; the text is always terminated, and "\n" stays "\n".
void format_text(char* text, unsigned capacity, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// Writes value in decimal, without padding, at to (room for 10 digits);
// returns the end of the digits.
char* put_decimal(char* to, uint32_t value);

// Writes a value of 0 to 99 as two digits at to[0] and to[1].
void put_two_digits(char* to, unsigned value);

#endif
