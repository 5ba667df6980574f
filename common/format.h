// The one formatter of both programs: printf's grammar for the conversions
// they use (%s, %d, %u, %X, %lld and %llu, with the flags "-" and "0", a width of
// at most 64, and %%), in formats known at build time. Each format is a
// template argument, format<"...">, parsed by the compiler: a format whose
// conversion is unknown, or whose values do not match its conversions,
// does not build. A line that comes once a record becomes a straight run of
// literal copies of known length and one call of a field writer for each
// value, written into a sink after one test for its room (format_line); any
// other line becomes a program of bytes that one small runner follows with
// the same field writers (format_into, format_run), so that a line costs
// its image little more than its text.
#ifndef COMMON_FORMAT_H
#define COMMON_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <cstring>

// Where formatted bytes go: the room from at to end. When it runs out, drain
// is called to make more (an output stream writes out what it holds); it
// returns false when it cannot, and what does not fit is then cut.
struct FormatSink {
    char* at;
    char* end;
    bool crlf;  // "\n" goes out as carriage return and line feed
    bool (*drain)(FormatSink* sink);
};

// A format text as a template argument: format_line<"%s\n">(...).
template <unsigned N>
struct Format {
    char text[N];
    constexpr Format(const char (&literal)[N]) {
        for (unsigned i = 0; i < N; i++) text[i] = literal[i];
    }
};

// A value of %s whose length is known: no strlen.
struct Text {
    const char* bytes;
    unsigned length;
};

// A value of %s that is a name held in an array of Size bytes (at most
// kFormatNameMost), its text the first length of them: the line's room
// counts the whole array, which is copied in moves of fixed size without a
// test of its own. name_text takes the size from the array.
constexpr unsigned kFormatNameMost = 32;
template <unsigned Size>
struct NameText {
    const char* bytes;  // Size bytes
    unsigned length;    // below Size
};
template <unsigned Size>
inline NameText<Size> name_text(const char (&bytes)[Size], unsigned length) {
    static_assert(Size <= kFormatNameMost, "a name of at most kFormatNameMost bytes");
    return {bytes, length};
}

// The tables of digit pairs, "00" to "99" and "00" to "FF", made by
// format_make_pairs before their first use.
struct DigitPairs {
    bool made;
    char decimal[200];
    char hex[512];
};
extern DigitPairs format_pairs;
extern const char format_blanks[16];
// 1 to 1000000000, known to the compiler, so that a field's width becomes
// the bound its value is compared with.
inline constexpr uint32_t kFormatPowersOfTen[10] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
void format_make_pairs();

// Copies count bytes of text into the sink, "\n" made the sink's line end.
void format_put_text(FormatSink* sink, const char* text, unsigned count);

// Copies count bytes into the sink as they are.
void format_put_bytes(FormatSink* sink, const char* bytes, unsigned count);

// Writes value in decimal, without padding, at to (room for 10 digits, or
// 20 and a sign for the 64-bit one); returns the end of the digits. The
// digit pairs are made.
char* put_decimal(char* to, uint32_t value);
char* put_decimal64(char* to, uint64_t value);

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

// Writes a value of 0 to 99 as two digits at to[0] and to[1].
inline void put_two_digits(char* to, unsigned value) {
    __builtin_memcpy(to, format_pairs.decimal + 2 * value, 2);
}

// The field writers. flags: 1 "-", 2 "0".
// A number's whole field at to (room for its width and 11 more bytes, or
// 21 for the 64-bit one).
char* format_number_field(char* to, bool hex, unsigned flags, unsigned width, uint32_t magnitude,
                          bool negative);
char* format_number_field64(char* to, unsigned flags, unsigned width, uint64_t magnitude,
                            bool negative);
// A value below 10 to the power width (1 to 8), blank-filled in front; the
// room is for 8 bytes. The digit pairs are made.
inline char* format_blank_decimal(char* to, unsigned width, uint32_t value) {
    __builtin_memcpy(to, format_blanks, 8);  // the widest such field
    char* end = to + width;
    const char* pairs = format_pairs.decimal;
    if (value < 100) {
        if (value < 10) {
            end[-1] = static_cast<char>('0' + value);
        } else {
            __builtin_memcpy(end - 2, pairs + 2 * value, 2);
        }
        return end;
    }
    if (value < 65536) {  // four or five digits without a loop
        unsigned high = value / 100;
        __builtin_memcpy(end - 2, pairs + 2 * (value - 100 * high), 2);
        if (high < 10) {
            end[-3] = static_cast<char>('0' + high);
        } else if (high < 100) {
            __builtin_memcpy(end - 4, pairs + 2 * high, 2);
        } else {
            unsigned top = high / 100;
            __builtin_memcpy(end - 4, pairs + 2 * (high - 100 * top), 2);
            end[-5] = static_cast<char>('0' + top);
        }
        return end;
    }
    char* at = end;
    for (; value >= 100; value /= 100) {
        at -= 2;
        __builtin_memcpy(at, pairs + 2 * (value % 100), 2);
    }
    if (value >= 10) {
        __builtin_memcpy(at - 2, pairs + 2 * value, 2);
    } else {
        at[-1] = static_cast<char>('0' + value);
    }
    return end;
}

// A value of %s at at that is long, or holds a line end that becomes two
// bytes: written with the sink's own tests, then room bytes made again for
// the rest of the line. Returns where the line goes on.
char* format_string_with_care(FormatSink* sink, char* at, const char* text, size_t n,
                              unsigned flags, unsigned width, unsigned room);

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
    return format_number_field(at, true, flags, width, value, false);
}

// %d and %u blank-filled to a width of 1 to 8 where the value fits it or is
// wider, and without a width; any other as the general field.
inline char* format_decimal_field(char* at, uint32_t magnitude, bool negative, unsigned flags,
                                  unsigned width) {
    if ((flags & 3) == 0 && !negative) {
        if (width == 0) return put_decimal(at, magnitude);
        if (width <= 8) {
            if (magnitude < kFormatPowersOfTen[width])
                return format_blank_decimal(at, width, magnitude);
            // Wider than the field.
            return magnitude < 65536 ? put_decimal16(at, magnitude) : put_decimal(at, magnitude);
        }
    }
    return format_number_field(at, false, flags, width, magnitude, negative);
}

// The n bytes of a field written aside, copied at at into blanks where
// they are fewer than width (at most 16).
inline char* format_padded_field(char* at, const char* field, size_t n, unsigned flags,
                                 unsigned width) {
    if (n >= width) {
        format_copy_bytes(at, field, n);
        return at + n;
    }
    __builtin_memcpy(at, format_blanks, 16);
    format_copy_bytes((flags & 1) != 0 ? at : at + width - n, field, n);
    return at + width;
}

// %s that fits the room and holds no line end to widen: copied whole, into
// blanks where it is shorter than its width (16 at most).
inline char* format_string_field(FormatSink* sink, char* at, const char* text, size_t n,
                                 unsigned flags, unsigned width, unsigned room) {
    if (width <= 16 && static_cast<size_t>(sink->end - at) >= n + room &&
        !(sink->crlf && memchr(text, '\n', n) != nullptr))
        return format_padded_field(at, text, n, flags, width);
    return format_string_with_care(sink, at, text, n, flags, width, room);
}

// %s of a name, whose array the room holds: the array copied whole, its
// bytes past the text under the blanks or the rest of the line, all within
// the conversion's room and the reach of the wide moves. A name that holds
// a line end to widen is written with care.
template <unsigned Size>
inline char* format_name_field(FormatSink* sink, char* at, NameText<Size> name, unsigned flags,
                               unsigned width, unsigned room) {
    unsigned n = name.length;
    if (width > 16 || (sink->crlf && memchr(name.bytes, '\n', n) != nullptr))
        return format_string_with_care(sink, at, name.bytes, n, flags, width, room);
    if (n >= width) {
        __builtin_memcpy(at, name.bytes, Size);
        return at + n;
    }
    if ((flags & 1) != 0) {
        __builtin_memcpy(at, name.bytes, Size);
        __builtin_memcpy(at + n, format_blanks, 16);
    } else {
        __builtin_memcpy(at, format_blanks, 16);
        __builtin_memcpy(at + width - n, name.bytes, Size);
    }
    return at + width;
}

namespace format_parts {

// A conversion of a format: where it ends, its letter, flags, width and
// whether it is of a long long.
struct Conversion {
    unsigned end;
    char letter;
    unsigned flags;
    unsigned width;
    bool long_long;
};

// The end of the literal run from at: the next "%" that is not "%%", line
// end or the format's end.
constexpr unsigned literal_end(const char* f, unsigned at) {
    while (f[at] != '\0' && f[at] != '\n' && !(f[at] == '%' && f[at + 1] != '%')) {
        at += f[at] == '%' ? 2 : 1;
    }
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
    bool long_long = f[c] == 'l' && f[c + 1] == 'l';
    if (long_long) c += 2;
    return {c + 1, f[c], flags, width, long_long};
}

constexpr bool known_conversion(const Conversion& c) {
    if (c.width > 64) return false;
    if (c.long_long) return c.letter == 'd' || c.letter == 'u';
    return c.letter == 's' || c.letter == 'd' || c.letter == 'u' || c.letter == 'X';
}

// Whether every conversion of the format is one the formatter knows.
constexpr bool known_format(const char* f) {
    for (unsigned at = literal_end(f, 0); f[at] != '\0'; at = literal_end(f, at)) {
        if (f[at] == '\n') {
            at++;
            continue;
        }
        Conversion c = conversion_at(f, at);
        if (!known_conversion(c)) return false;
        at = c.end;
    }
    return true;
}

// The most bytes the format writes besides its values of %s that are texts
// (a name's whole array counts), and the reach of the wide moves.
constexpr unsigned room_of(const char* f) {
    unsigned room = 16;
    for (unsigned at = 0; f[at] != '\0';) {
        if (f[at] == '\n') {
            room += 2;
            at++;
        } else if (f[at] == '%' && f[at + 1] != '%') {
            Conversion c = conversion_at(f, at);
            unsigned most = c.letter == 's' ? kFormatNameMost : 21;
            room += c.width > most ? c.width : most;
            at = c.end;
        } else {
            room++;
            at += f[at] == '%' ? 2 : 1;
        }
    }
    return room;
}

// The literal run from At to End, its "%%" each one "%".
template <Format F, unsigned At, unsigned End>
inline char* put_run(char* at) {
    constexpr unsigned percent = [] {
        for (unsigned p = At; p < End; p++)
            if (F.text[p] == '%') return p;
        return End;
    }();
    if constexpr (percent > At) {
        __builtin_memcpy(at, F.text + At, percent - At);
        at += percent - At;
    }
    if constexpr (percent < End) {
        *at++ = '%';
        return put_run<F, percent + 2, End>(at);
    }
    return at;
}

// The literal runs and line ends from At to the next conversion.
template <Format F, unsigned At>
inline char* put_literal(FormatSink* sink, char* at) {
    constexpr unsigned end = literal_end(F.text, At);
    at = put_run<F, At, end>(at);
    if constexpr (F.text[end] == '\n') {
        if (sink->crlf) *at++ = '\r';
        *at++ = '\n';
        return put_literal<F, end + 1>(sink, at);
    }
    return at;
}

template <typename A, typename B>
inline constexpr bool kSame = false;
template <typename A>
inline constexpr bool kSame<A, A> = true;

template <typename V>
inline constexpr bool kName = false;
template <unsigned Size>
inline constexpr bool kName<NameText<Size>> = true;

// A value of %s that is a field of its own: a type with a put(char*) that
// writes at most kMost bytes (at most 21) and returns their end; a width
// pads it with blanks.
template <typename A, typename B>
concept SameAs = kSame<A, B>;
template <typename V>
concept Field = requires(const V& v, char* at) {
    { v.put(at) } -> SameAs<char*>;
    V::kMost;
};

// The pieces of F from At on, with the values still to be written.
template <Format F, unsigned At, unsigned Room>
inline char* put_pieces(FormatSink* sink, char* at) {
    static_assert(
        F.text[literal_end(F.text, At)] == '\0' || F.text[literal_end(F.text, At)] == '\n',
        "a conversion without its value");
    return put_literal<F, At>(sink, at);
}

// Whether a value's type is its conversion's; does not build where not.
template <Conversion C, typename Value>
constexpr void check_value() {
    static_assert(known_conversion(C), "a conversion the formatter does not know");
    if constexpr (C.letter == 's') {
        if constexpr (Field<Value>) {
            static_assert(Value::kMost <= 21, "a field of its own takes at most 21 bytes");
            static_assert(C.width <= 16, "a field of its own is at most 16 wide");
        } else {
            static_assert(kSame<Value, Text> || kName<Value> || kSame<Value, const char*> ||
                              kSame<Value, char*>,
                          "%s takes a text");
        }
    } else if constexpr (C.long_long && C.letter == 'u') {
        static_assert(kSame<Value, unsigned long long>, "%llu takes an unsigned long long");
    } else if constexpr (C.long_long) {
        static_assert(kSame<Value, long long>, "%lld takes a long long");
    } else if constexpr (C.letter == 'd') {
        static_assert(kSame<Value, int>, "%d takes an int");
    } else {
        static_assert(kSame<Value, unsigned>, "%u and %X take an unsigned");
    }
}

// Where the conversion after the literal runs and line ends from at starts.
constexpr unsigned next_conversion(const char* f, unsigned at) {
    for (;;) {
        at = literal_end(f, at);
        if (f[at] != '\n') return at;
        at++;
    }
}

template <Format F, unsigned At, unsigned Room, typename Value, typename... Rest>
inline char* put_pieces(FormatSink* sink, char* at, Value value, Rest... rest) {
    at = put_literal<F, At>(sink, at);
    constexpr unsigned start = next_conversion(F.text, At);
    static_assert(F.text[start] == '%', "a value without its conversion");
    constexpr Conversion c = conversion_at(F.text, start);
    check_value<c, Value>();
    if constexpr (c.letter == 's') {
        if constexpr (kSame<Value, Text>) {
            at = format_string_field(sink, at, value.bytes, value.length, c.flags, c.width, Room);
        } else if constexpr (kName<Value>) {
            at = format_name_field(sink, at, value, c.flags, c.width, Room);
        } else if constexpr (Field<Value>) {
            if constexpr (c.width == 0) {
                at = value.put(at);
            } else {
                char field[24];
                size_t n = static_cast<size_t>(value.put(field) - field);
                if (n > Value::kMost) n = Value::kMost;  // never: it tells the compiler
                at = format_padded_field(at, field, n, c.flags, c.width);
            }
        } else {
            at = format_string_field(sink, at, value, strlen(value), c.flags, c.width, Room);
        }
    } else if constexpr (c.long_long && c.letter == 'u') {
        at = format_number_field64(at, c.flags, c.width, value, false);
    } else if constexpr (c.long_long) {
        uint64_t magnitude =
            value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        at = format_number_field64(at, c.flags, c.width, magnitude, value < 0);
    } else if constexpr (c.letter == 'd') {
        uint32_t magnitude =
            value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        at = format_decimal_field(at, magnitude, value < 0, c.flags, c.width);
    } else {
        at = c.letter == 'X' ? format_hex_field(at, value, c.flags, c.width)
                             : format_decimal_field(at, value, false, c.flags, c.width);
    }
    return put_pieces<F, c.end, Room>(sink, at, rest...);
}

// The same parse as data, for the lines that come once a run: the compiler
// turns a format into a program of bytes that one runner, format_run,
// follows. The program: the room (two bytes, low first), then steps until
// a 0: 1 to 127, a literal run of that many bytes that follow; kLineEnd;
// or a conversion, 0x80 | its value's kind << 2 | its flags, and its width.
enum ValueKind : unsigned char {
    kText,      // %s of a Text
    kCString,   // %s of a const char*
    kField,     // %s of a field of its own
    kSigned,    // %d
    kUnsigned,  // %u
    kHex,       // %X
    kWide,      // %lld and %llu, through the value's own writer
};
constexpr unsigned char kLineEnd = 0xA0;

template <typename Value>
constexpr unsigned char kind_of() {
    if constexpr (kSame<Value, Text>) return kText;
    if constexpr (Field<Value>) return kField;
    if constexpr (kSame<Value, int>) return kSigned;
    if constexpr (kSame<Value, unsigned>) return kUnsigned;
    if constexpr (kSame<Value, long long> || kSame<Value, unsigned long long>) return kWide;
    return kCString;
}

// Writes the program of f, whose values are of kinds, at out (or only
// counts it where out is null); returns its length.
constexpr unsigned build_program(const char* f, const unsigned char* kinds, unsigned char* out) {
    unsigned n = 0;
    auto put = [&](unsigned byte) {
        if (out != nullptr) out[n] = static_cast<unsigned char>(byte);
        n++;
    };
    unsigned room = room_of(f);
    put(room & 0xFF);
    put(room >> 8);
    unsigned value = 0;
    for (unsigned at = 0; f[at] != '\0';) {
        if (f[at] == '\n') {
            put(kLineEnd);
            at++;
        } else if (f[at] == '%' && f[at + 1] != '%') {
            Conversion c = conversion_at(f, at);
            unsigned kind = kinds[value++];
            if (kind == kUnsigned && c.letter == 'X') kind = kHex;
            put(0x80 | kind << 2 | c.flags);
            put(c.width);
            at = c.end;
        } else {
            unsigned end = literal_end(f, at);
            while (at < end) {
                unsigned count_at = n;
                put(0);
                unsigned count = 0;
                for (; at < end && count < 127; count++) {
                    put(static_cast<unsigned char>(f[at]));
                    at += f[at] == '%' ? 2 : 1;
                }
                if (out != nullptr) out[count_at] = static_cast<unsigned char>(count);
            }
        }
    }
    put(0);
    return n;
}

template <unsigned N>
struct Program {
    unsigned char bytes[N];
};

template <Format F, typename... Values>
constexpr auto make_program() {
    constexpr unsigned char kinds[] = {kind_of<Values>()..., 0};
    constexpr unsigned n = build_program(F.text, kinds, nullptr);
    static_assert(room_of(F.text) <= 0xFFFF, "a format of at most 65535 bytes");
    Program<n> program{};
    build_program(F.text, kinds, program.bytes);
    return program;
}

template <Format F, typename... Values>
inline constexpr auto kProgram = make_program<F, Values...>();

// Whether the values match the conversions of F from At on, one for one.
template <Format F, unsigned At>
constexpr void check_values() {
    static_assert(F.text[next_conversion(F.text, At)] == '\0', "a conversion without its value");
}

template <Format F, unsigned At, typename Value, typename... Rest>
constexpr void check_values() {
    constexpr unsigned start = next_conversion(F.text, At);
    static_assert(F.text[start] == '%', "a value without its conversion");
    constexpr Conversion c = conversion_at(F.text, start);
    check_value<c, Value>();
    check_values<F, c.end, Rest...>();
}

}  // namespace format_parts

// The room a format needs in its sink, besides its values of %s.
template <Format F>
constexpr unsigned format_room() {
    return format_parts::room_of(F.text);
}

// Writes the format F with its values at at, where the sink has room for
// format_room<F>() bytes; the digit pairs are made. Returns the end of what
// was written. A value's type is the conversion's: int for %d, long long for
// %lld, unsigned long long for %llu, unsigned for %u and %X, a text (const char*, or Text of a
// known length, or a NameText) or a field of its own for %s.
template <Format F, typename... Values>
inline char* format_line(FormatSink* sink, char* at, Values... values) {
    return format_parts::put_pieces<F, 0, format_room<F>()>(sink, at, values...);
}

// The fields of %lld and %llu, of a value's bits.
char* format_signed_wide(char* at, unsigned flags, unsigned width, unsigned long long value);
char* format_unsigned_wide(char* at, unsigned flags, unsigned width, unsigned long long value);

// A value of a format's program: its conversion's kind says which member
// holds it.
struct FormatValue {
    union {
        uint32_t number;          // %d (its bits), %u, %X
        unsigned long long wide;  // %lld (its bits), %llu
        const char* text;         // %s
        const void* field;        // %s of a field of its own
    };
    unsigned length;  // of a Text
    union {
        char* (*put)(const void* field, char* at);  // of a field of its own
        // Of a 64-bit value: a program that has none links no 64-bit code.
        char* (*put_wide)(char* at, unsigned flags, unsigned width, unsigned long long value);
    };

    FormatValue(int value) : number(static_cast<uint32_t>(value)) {}
    FormatValue(unsigned value) : number(value) {}
    FormatValue(long long value)
        : wide(static_cast<unsigned long long>(value)), put_wide(format_signed_wide) {}
    FormatValue(unsigned long long value) : wide(value), put_wide(format_unsigned_wide) {}
    FormatValue(const char* value) : text(value) {}
    FormatValue(Text value) : text(value.bytes), length(value.length) {}
    template <format_parts::Field V>
    FormatValue(const V& value)
        : field(&value),
          put([](const void* f, char* at) { return static_cast<const V*>(f)->put(at); }) {}
};

// The program of the format F for its values, the values' types checked.
template <Format F, typename... Values>
constexpr const unsigned char* format_program() {
    format_parts::check_values<F, 0, Values...>();
    return format_parts::kProgram<F, Values...>.bytes;
}

// The room a program needs in its sink, besides its values of %s.
inline unsigned format_program_room(const unsigned char* program) {
    return program[0] | static_cast<unsigned>(program[1]) << 8;
}

// Writes a program with its values at at, where the sink has its room; the
// digit pairs are made. Returns the end of what was written.
char* format_run(FormatSink* sink, char* at, const unsigned char* program,
                 const FormatValue* values);

// format_into of a program: one call for any format.
void format_run_into(FormatSink* sink, const unsigned char* program, const FormatValue* values);

// Writes the format into the sink, whose buffer holds the format's room:
// it drains first where the room is short. One call of the runner.
template <Format F, typename... Values>
inline void format_into(FormatSink* sink, Values... values) {
    if constexpr (sizeof...(Values) == 0) {
        format_run_into(sink, format_program<F>(), nullptr);
    } else {
        const FormatValue list[] = {FormatValue(values)...};
        format_run_into(sink, format_program<F, Values...>(), list);
    }
}

#endif
