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
// and numbers go through tables of digit pairs. A format named at build time
// (the lines that come once a record) is parsed by the compiler instead: its
// pieces become a straight run of the same field writers, with each value's
// type checked (format_known below).
#ifndef LMREPORT_PRINT_FORMAT_H
#define LMREPORT_PRINT_FORMAT_H

#include <cstdarg>
#include <cstdint>
#include <cstring>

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
    __attribute__((format(printf, 3, 4)));

// Writes value in decimal, without padding, at to (room for 10 digits);
// returns the end of the digits.
char* put_decimal(char* to, uint32_t value);

// Copies count bytes into the sink as they are.
void format_put_bytes(FormatSink* sink, const char* bytes, unsigned count);

// The tables of digit pairs, "00" to "99" and "00" to "FF", made by
// format_make_pairs before their first use.
struct DigitPairs {
    bool made;
    char decimal[200];
    char hex[512];
};
extern DigitPairs format_pairs;
extern const char format_blanks[16];
extern const uint32_t kFormatPowersOfTen[10];  // 1 to 1000000000
void format_make_pairs();

// The field writers of the formats named at build time. flags: 1 "-", 2 "0".
// A number's whole field at to (room for its width and 11 more bytes).
char* format_number_field(char* to, char conversion, unsigned flags, unsigned width,
                          uint32_t magnitude, bool negative);
// A value below 10 to the power width (1 to 8), blank-filled in front; the
// room is for 8 bytes.
char* format_blank_decimal(char* to, unsigned width, uint32_t value);
// A value of %s at at that is long, or holds a line end that becomes two
// bytes: written with the sink's own tests, then room bytes made again for
// the rest of the line. Returns where the line goes on.
char* format_string_with_care(FormatSink* sink, char* at, const char* text, unsigned flags,
                              unsigned width, unsigned room);

// Writes a value of 0 to 99 as two digits at to[0] and to[1].
inline void put_two_digits(char* to, unsigned value) {
    if (!format_pairs.made) format_make_pairs();
    __builtin_memcpy(to, format_pairs.decimal + 2 * value, 2);
}

// Writes a value of 0 to 65535 in decimal, without padding, at to (room for
// 5 digits); returns the end of the digits. The digit pairs are made.
inline char* put_decimal16(char* to, unsigned value) {
    const char* pairs = format_pairs.decimal;
    if (value < 100) {
        if (value < 10) {
            *to = static_cast<char>('0' + value);
            return to + 1;
        }
        __builtin_memcpy(to, pairs + 2 * value, 2);
        return to + 2;
    }
    unsigned high = value / 100;
    unsigned low = value - 100 * high;
    if (high >= 100) {  // five digits
        unsigned top = high / 100;
        *to++ = static_cast<char>('0' + top);
        high -= 100 * top;
        __builtin_memcpy(to, pairs + 2 * high, 2);
        to += 2;
    } else if (high >= 10) {
        __builtin_memcpy(to, pairs + 2 * high, 2);
        to += 2;
    } else {
        *to++ = static_cast<char>('0' + high);
    }
    __builtin_memcpy(to, pairs + 2 * low, 2);
    return to + 2;
}

// Copies n bytes in a few wide moves: no byte is copied one at a time, and
// a short text costs no call.
inline void format_copy_bytes(char* to, const char* from, size_t n) {
    if (n >= 8) {
        if (n > 16) {
            if (n > 32) {
                memcpy(to, from, n);
                return;
            }
            __builtin_memcpy(to, from, 16);
            __builtin_memcpy(to + n - 16, from + n - 16, 16);
            return;
        }
        __builtin_memcpy(to, from, 8);
        __builtin_memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        __builtin_memcpy(to, from, 4);
        __builtin_memcpy(to + n - 4, from + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; i++) to[i] = from[i];
    }
}

// The fields of the conversions, for both kinds of format. Each is a plain
// function, which a build for speed inlines with the format's constants and
// a build for size keeps as one copy. flags: 1 "-", 2 "0".

// %X with the flag "0" and a width of 1 to 8, through the pairs of hex
// digits; any other %X as the general field.
inline char* format_hex_field(char* at, unsigned value, unsigned flags, unsigned width) {
    if ((flags & 3) == 2 && width >= 1 && width <= 8 &&
        (width == 8 || value < (1u << (4 * width)))) {
        char* end = at + width;
        char* to = end;
        for (unsigned i = 0; i < width / 2; i++, value >>= 8) {
            to -= 2;
            __builtin_memcpy(to, format_pairs.hex + 2 * (value & 0xFF), 2);
        }
        if (width % 2 != 0) to[-1] = format_pairs.hex[2 * (value & 0xF) + 1];
        return end;
    }
    return format_number_field(at, 'X', flags, width, value, false);
}

// %d and %u blank-filled to a width of 1 to 8 where the value fits it or is
// wider; any other as the general field.
inline char* format_decimal_field(char* at, uint32_t magnitude, bool negative, unsigned flags,
                                  unsigned width) {
    if ((flags & 3) == 0 && width >= 1 && width <= 8 && !negative) {
        if (magnitude < kFormatPowersOfTen[width])
            return format_blank_decimal(at, width, magnitude);
        return put_decimal(at, magnitude);  // wider than the field
    }
    return format_number_field(at, negative ? 'd' : 'u', flags, width, magnitude, negative);
}

// %s that fits the room and holds no line end to widen: copied whole, into
// blanks where it is shorter than its width (16 at most).
inline char* format_string_field(FormatSink* sink, char* at, const char* text, unsigned flags,
                                 unsigned width, unsigned room) {
    size_t n = strlen(text);
    if (width <= 16 && static_cast<size_t>(sink->end - at) >= n + room &&
        !(sink->crlf && memchr(text, '\n', n) != nullptr)) {
        if (n >= width) {
            format_copy_bytes(at, text, n);
            return at + n;
        }
        __builtin_memcpy(at, format_blanks, 16);
        format_copy_bytes((flags & 1) != 0 ? at : at + width - n, text, n);
        return at + width;
    }
    return format_string_with_care(sink, at, text, flags, width, room);
}

namespace format_known_parts {

// A conversion of a format: where it ends, its letter, flags and width.
struct Conversion {
    unsigned end;
    char letter;
    unsigned flags;
    unsigned width;
};

constexpr unsigned literal_end(const char* f, unsigned at) {
    while (f[at] != '\0' && f[at] != '%' && f[at] != '\n') at++;
    return at;
}

constexpr Conversion conversion_at(const char* f, unsigned at) {
    unsigned c = at + 1;
    unsigned flags = 0;
    for (;; c++) {
        if (f[c] == '-') {
            flags |= 1;
        } else if (f[c] == '0') {
            flags |= 2;
        } else {
            break;
        }
    }
    unsigned width = 0;
    for (; f[c] >= '0' && f[c] <= '9'; c++) width = width * 10 + static_cast<unsigned>(f[c] - '0');
    return {c + 1, f[c], flags, width};
}

constexpr bool known_conversion(const Conversion& c) {
    return (c.letter == 's' || c.letter == 'd' || c.letter == 'u' || c.letter == 'X') &&
           c.width <= 64;
}

// The most bytes the format writes besides its values of %s, and the reach
// of the wide moves.
constexpr unsigned room_of(const char* f) {
    unsigned room = 16;
    for (unsigned at = 0; f[at] != '\0';) {
        if (f[at] == '\n') {
            room += 2;
            at++;
        } else if (f[at] == '%') {
            Conversion c = conversion_at(f, at);
            room += c.width > 11 ? c.width : 11;
            at = c.end;
        } else {
            room++;
            at++;
        }
    }
    return room;
}

// The literal runs and line ends from At to the next conversion.
template <const char* F, unsigned At>
inline char* put_literal(FormatSink* sink, char* at) {
    constexpr unsigned end = literal_end(F, At);
    if constexpr (end > At) {
        __builtin_memcpy(at, F + At, end - At);
        at += end - At;
    }
    if constexpr (F[end] == '\n') {
        if (sink->crlf) *at++ = '\r';
        *at++ = '\n';
        return put_literal<F, end + 1>(sink, at);
    }
    return at;
}

template <typename A, typename B>
struct SameType {
    static constexpr bool value = false;
};
template <typename A>
struct SameType<A, A> {
    static constexpr bool value = true;
};

// The pieces of F from At on, with the values still to be written.
template <const char* F, unsigned At, unsigned Room>
inline char* put_pieces(FormatSink* sink, char* at) {
    static_assert(F[literal_end(F, At)] != '%', "a conversion without its value");
    return put_literal<F, At>(sink, at);
}

template <const char* F, unsigned At, unsigned Room, typename Value, typename... Rest>
inline char* put_pieces(FormatSink* sink, char* at, Value value, Rest... rest) {
    at = put_literal<F, At>(sink, at);
    constexpr unsigned start = [] {
        unsigned p = At;
        for (;;) {
            p = literal_end(F, p);
            if (F[p] != '\n') return p;
            p++;
        }
    }();
    static_assert(F[start] == '%', "a value without its conversion");
    constexpr Conversion c = conversion_at(F, start);
    static_assert(known_conversion(c), "a conversion the formatter does not know");
    if constexpr (c.letter == 's') {
        static_assert(SameType<Value, const char*>::value || SameType<Value, char*>::value,
                      "%s takes a text");
        at = format_string_field(sink, at, value, c.flags, c.width, Room);
    } else if constexpr (c.letter == 'd') {
        static_assert(SameType<Value, int>::value, "%d takes an int");
        uint32_t magnitude =
            value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        at = format_decimal_field(at, magnitude, value < 0, c.flags, c.width);
    } else {
        static_assert(SameType<Value, unsigned>::value, "%u and %X take an unsigned");
        at = c.letter == 'X' ? format_hex_field(at, value, c.flags, c.width)
                             : format_decimal_field(at, value, false, c.flags, c.width);
    }
    return put_pieces<F, c.end, Room>(sink, at, rest...);
}

}  // namespace format_known_parts

// The room a format named at build time needs in its sink, besides its
// values of %s.
template <const char* F>
constexpr unsigned format_known_room() {
    return format_known_parts::room_of(F);
}

// Writes the format F, named at build time, with its values at at, where the
// sink has room for format_known_room<F>() bytes; the digit pairs are made.
// Returns the end of what was written. A value's type is the conversion's:
// int for %d, unsigned for %u and %X, a text for %s.
template <const char* F, typename... Values>
inline char* format_known(FormatSink* sink, char* at, Values... values) {
    return format_known_parts::put_pieces<F, 0, format_known_room<F>()>(sink, at, values...);
}

#endif
