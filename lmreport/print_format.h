// The report channel's own printf-style formatter: the conversions the
// report's formats use (%s, %d, %u and %X, with the flags "-" and "0" and a
// width), written straight into the output streams with one write a chunk.
// The C library's printf gives the same bytes but costs several times more
// on the report's hot lines.
#ifndef LMREPORT_PRINT_FORMAT_H
#define LMREPORT_PRINT_FORMAT_H

#include <cstdarg>
#include <cstdio>

// Whether print_format can format this text: every conversion is one of its
// own. Others go to vfprintf.
bool print_format_handles(const char* format);

// Writes the formatted text to first and, when second is not null, the same
// bytes to second. Returns false when a write to first failed.
bool print_format(FILE* first, FILE* second, const char* format, va_list values);

#endif
