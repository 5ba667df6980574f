// The one printf-style formatter of lmreport: the conversions the report's
// formats use (%s, %d, %u and %X, with the flags "-" and "0" and a width),
// written into the output streams with one write a chunk, or into a text.
// A conversion it does not know is written out as it stands, so that a
// format no one tested shows its mistake in the output.
#ifndef LMREPORT_PRINT_FORMAT_H
#define LMREPORT_PRINT_FORMAT_H

#include <cstdarg>
#include <cstdio>

// Writes the formatted text to first and, when second is not null, the same
// bytes to second, first flushed before each copy so that a reader of both
// sees whole lines in order. Returns false when a write to first failed.
bool print_format(FILE* first, FILE* second, const char* format, va_list values);

// Formats into text, which holds capacity bytes (at least 1), cutting what
// does not fit; the text is always terminated.
void format_text(char* text, unsigned capacity, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

#endif
