// The formatter's internals, for format.h alone: the digit tables, the field
// writers, the parse of a format that the compiler runs, and the runner that
// turns a format into its straight run of pieces. A caller uses format.h.
#ifndef COMMON_FORMAT_PARTS_H
#define COMMON_FORMAT_PARTS_H

#include "format_sink.h"
#include "json_text.h"

namespace format_parts {

// The tables of digit pairs, "00" to "99" and "00" to "FF", made by the
// compiler; a program that writes no hex links no hex pairs.
struct DecimalPairs {
    char pairs[200];
};
struct HexPairs {
    char pairs[512];
};
constexpr DecimalPairs make_decimal_pairs() {
    DecimalPairs table{};
    for (int i = 0; i < 100; i++) {
        table.pairs[2 * i] = static_cast<char>('0' + i / 10);
        table.pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return table;
}
constexpr HexPairs make_hex_pairs() {
    HexPairs table{};
    for (int i = 0; i < 256; i++) {
        table.pairs[2 * i] = "0123456789ABCDEF"[i >> 4];
        table.pairs[2 * i + 1] = "0123456789ABCDEF"[i & 15];
    }
    return table;
}
inline constexpr DecimalPairs kDecimal = make_decimal_pairs();
inline constexpr HexPairs kHex = make_hex_pairs();
inline constexpr char kBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                     ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
// 1 to 1000000000, known to the compiler, so that a field's width becomes
// the bound its value is compared with.
inline constexpr uint32_t kPowersOfTen[10] = {1,      10,      100,      1000,      10000,
                                              100000, 1000000, 10000000, 100000000, 1000000000};

}  // namespace format_parts

// The field writers, which the runner below calls and a field of its own may
// call too. Each writes at to, where the line's room is made, and returns
// the end of what it wrote.

// A value in decimal, without padding (room for 10 digits, or 20 for the
// 64-bit one).
char* put_decimal(char* to, uint32_t value);
char* put_decimal64(char* to, uint64_t value);

// A value of 0 to 65535 in decimal, without padding (room for 5 digits).
inline char* put_decimal16(char* to, unsigned value) {
    const char* pairs = format_parts::kDecimal.pairs;
    if (value < 100) {
        if (value < 10) {
            *to = static_cast<char>('0' + value);
            return to + 1;
        }
        __builtin_memcpy(to, pairs + 2 * size_t{value}, 2);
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

// A value of 0 to 99 as two digits at to[0] and to[1].
inline void put_two_digits(char* to, unsigned value) {
    __builtin_memcpy(to, format_parts::kDecimal.pairs + 2 * size_t{value}, 2);
}

// A number's whole field, any flags and width (room for its width and 11
// more bytes, or 21 for the 64-bit one).
char* format_decimal_number(char* to, unsigned flags, unsigned width, uint32_t magnitude,
                            bool negative);
char* format_hex_number(char* to, unsigned flags, unsigned width, uint32_t value);
char* format_number_field64(char* to, unsigned flags, unsigned width, uint64_t magnitude,
                            bool negative);

// A value below 10 to the power width (1 to 8), blank-filled in front; the
// room is for 8 bytes.
inline char* format_blank_decimal(char* to, unsigned width, uint32_t value) {
    __builtin_memcpy(to, format_parts::kBlanks, 8);  // the widest such field
    char* end = to + width;
    const char* pairs = format_parts::kDecimal.pairs;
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
// bytes, or is a name (kFormatName among the flags) whose sink masks names:
// written with the sink's own tests, then room bytes made again for the
// rest of the line. Returns where the line goes on.
char* format_string_with_care(FormatSink* sink, char* at, const char* text, size_t n,
                              unsigned flags, unsigned width, unsigned room);

// Whether n bytes of a name need more than their copy on the sink, whose
// names are not kNamesAsTheyAre: on a sink that masks names, always; else
// where a line end in them becomes two bytes. A call, so that the one test
// of the sink before it stays one instruction.
bool format_name_needs_care(const FormatSink* sink, const char* bytes, size_t n);

// A module's name as a JSON string where the sink has no room for its
// longest form: written with the sink's own tests, then room bytes made.
char* format_json_name_with_care(FormatSink* sink, char* at, const char* bytes, unsigned n,
                                 unsigned room);

// The forms of n bytes of a module's name, escaped, at to, which has room
// for kJsonByteRoom bytes for each; returns their end.
char* format_json_name_bytes(char* to, const char* bytes, unsigned n);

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
    if ((flags & (kFormatLeft | kFormatZeros)) == kFormatZeros && width >= 1 && width <= 8 &&
        (width == 8 || value < (1u << (4 * width)))) {
        char* end = at + width;
        char* to = end;
        for (unsigned i = 0; i < width / 2; i++, value >>= 8) {
            to -= 2;
            __builtin_memcpy(to, format_parts::kHex.pairs + 2 * (value & 0xFF), 2);
        }
        if (width % 2 != 0) to[-1] = format_parts::kHex.pairs[2 * (value & 0xF) + 1];
        return end;
    }
    return format_hex_number(at, flags, width, value);
}

// %d and %u blank-filled to a width of 1 to 8 where the value fits it or is
// wider, and without a width; any other as the general field.
inline char* format_decimal_field(char* at, uint32_t magnitude, bool negative, unsigned flags,
                                  unsigned width) {
    if (flags == 0 && !negative) {
        if (width == 0) return put_decimal(at, magnitude);
        if (width <= 8) {
            if (magnitude < format_parts::kPowersOfTen[width])
                return format_blank_decimal(at, width, magnitude);
            // Wider than the field.
            return magnitude < 65536 ? put_decimal16(at, magnitude) : put_decimal(at, magnitude);
        }
    }
    return format_decimal_number(at, flags, width, magnitude, negative);
}

// The n bytes of a field written aside, copied at at into blanks where
// they are fewer than width (at most 16).
inline char* format_padded_field(char* at, const char* field, size_t n, unsigned flags,
                                 unsigned width) {
    if (n >= width) {
        format_copy_bytes(at, field, n);
        return at + n;
    }
    __builtin_memcpy(at, format_parts::kBlanks, 16);
    format_copy_bytes((flags & kFormatLeft) != 0 ? at : at + width - n, field, n);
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
// a line end to widen, and any name on a sink that masks names (a
// terminal's, where time matters less), is written with care.
template <unsigned Size>
inline char* format_name_field(FormatSink* sink, char* at, NameText<Size> name, unsigned flags,
                               unsigned width, unsigned room) {
    unsigned n = name.length;
    if (width > 16 ||
        (sink->names != kNamesAsTheyAre && format_name_needs_care(sink, name.bytes, n)))
        return format_string_with_care(sink, at, name.bytes, n, flags | kFormatName, width, room);
    if (n >= width) {
        __builtin_memcpy(at, name.bytes, Size);
        return at + n;
    }
    if ((flags & kFormatLeft) != 0) {
        __builtin_memcpy(at, name.bytes, Size);
        __builtin_memcpy(at + n, format_parts::kBlanks, 16);
    } else {
        __builtin_memcpy(at, format_parts::kBlanks, 16);
        __builtin_memcpy(at + width - n, name.bytes, Size);
    }
    return at + width;
}

// The most bytes of a module's name as a JSON string: each byte's longest
// form and the quotes.
constexpr unsigned kFormatJsonNameMost = 6 * kFormatNameMost + 2;

// %s of a module's name as a JSON string: escaped straight into the line
// where the room holds its longest form.
template <unsigned Size>
inline char* format_json_name_field(FormatSink* sink, char* at, JsonName<Size> name,
                                    unsigned room) {
    const char* bytes = name.name.bytes;
    unsigned n = name.name.length;
    if (n >= Size) __builtin_unreachable();  // the text lies in its array
    if (static_cast<unsigned>(sink->end - at) < 6 * Size + 2 + room)
        return format_json_name_with_care(sink, at, bytes, n, room);
    *at = '"';
    if (json_plain(reinterpret_cast<const unsigned char*>(bytes), n)) {
        format_copy_bytes(at + 1, bytes, n);
        at += n + 1;
    } else {
        at = format_json_name_bytes(at + 1, bytes, n);
    }
    *at = '"';
    return at + 1;
}

namespace format_parts {

// Bytes where the room may be short for good: what fits, then the rest
// after each new room, until a sink that cannot make more is full; and a
// text's bytes so, each "\n" as the sink's line end.
void put_bytes(FormatSink* sink, const char* from, size_t n);
void put_text(FormatSink* sink, const char* text, size_t n);

// Whether the sink has room for n bytes, once it has made more where it had
// not.
inline bool has_room(FormatSink* sink, unsigned n) {
    if (static_cast<unsigned>(sink->end - sink->at) >= n) return true;
    return sink->make_room(sink) && static_cast<unsigned>(sink->end - sink->at) >= n;
}

// A line's room for a sink that cannot make it: the line is written into
// the stage's buffer, and handed to the sink as it fills and at its end.
struct StageSink {
    FormatSink sink;  // first, so that its make_room finds the stage
    FormatSink* to;
    char* buffer;
};
// The stage's sink over room bytes at buffer, for a line to target.
FormatSink* stage_start(StageSink* stage, char* buffer, unsigned room, FormatSink* target);
// Hands the sink what the stage holds.
void stage_hand_over(FormatSink* stage_sink);

// The sink a line of room bytes goes to: sink where it has the room, else
// the stage over buffer; and the line's end, which hands the
// sink what the stage holds.
FormatSink* line_start(FormatSink* sink, StageSink* stage, char* buffer, unsigned room);
void line_end(FormatSink* sink, FormatSink* to);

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
            flags |= kFormatLeft;
        } else if (f[c] == '0') {
            flags |= kFormatZeros;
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

// Where the conversion after the literal runs and line ends from at starts.
constexpr unsigned next_conversion(const char* f, unsigned at) {
    for (;;) {
        at = literal_end(f, at);
        if (f[at] != '\n') return at;
        at++;
    }
}

// For the lines whose writers are calls: a conversion and the literal run
// before it, written by one call of its value's writer. The piece is data
// the compiler makes, the run's bytes right after it, so that a call site
// passes its value and one address.
struct CallPiece {
    uint16_t room;   // the line's room, for a text written with care
    uint16_t shape;  // the conversion's flags, kShapeHex for %X, its width from bit 8
    uint8_t length;  // of the literal run
};
constexpr unsigned kShapeHex = 4;
template <Conversion C>
constexpr unsigned shape_of() {
    return C.flags | (C.letter == 'X' ? kShapeHex : 0) | C.width << 8;
}
template <unsigned N>
struct CallPieceText {
    CallPiece piece;
    char text[N == 0 ? 1 : N];
};
// The literal run of a piece.
inline const char* piece_text(const CallPiece* piece) {
    return reinterpret_cast<const char*>(piece) + sizeof(CallPiece);
}
// The piece of conversion C after the run from At to End of F.
template <Format F, unsigned At, unsigned End, Conversion C, unsigned Room>
constexpr CallPieceText<End - At> make_piece() {
    static_assert(End - At < 256 && Room < 65536, "a run and a room that a piece holds");
    CallPieceText<End - At> made{};
    made.piece = {static_cast<uint16_t>(Room), static_cast<uint16_t>(shape_of<C>()),
                  static_cast<uint8_t>(End - At)};
    for (unsigned i = At; i < End; i++) made.text[i - At] = F.text[i];
    return made;
}
template <Format F, unsigned At, unsigned End, Conversion C, unsigned Room>
inline constexpr CallPieceText<End - At> kPiece = make_piece<F, At, End, C, Room>();
template <Conversion C, unsigned Room>
inline constexpr CallPieceText<0> kBarePiece = make_piece<"", 0, 0, C, Room>();
// A literal run alone, as a piece without a conversion.
template <Format F, unsigned At, unsigned End>
inline constexpr CallPieceText<End - At> kRunPiece = make_piece<F, At, End, Conversion{}, 0>();

// Copies a piece's literal run at to; returns its end.
char* copy_piece(char* to, const CallPiece* piece);

// The literal run from At to End, its "%%" each one "%": for the lines
// whose writers are calls, one call that copies it from a piece of its own,
// so that the format's text itself takes no room in the program.

template <Format F, unsigned At, unsigned End, FieldCode Code>
inline char* put_literal_run(char* at) {
    constexpr unsigned percent = [] {
        for (unsigned p = At; p < End; p++)
            if (F.text[p] == '%') return p;
        return End;
    }();
    if constexpr (Code == FieldCode::kCalls && percent - At > 4) {
        at = copy_piece(at, &kRunPiece<F, At, percent>.piece);
    } else if constexpr (percent > At) {
        __builtin_memcpy(at, F.text + At, percent - At);
        at += percent - At;
    }
    if constexpr (percent < End) {
        *at++ = '%';
        return put_literal_run<F, percent + 2, End, Code>(at);
    }
    return at;
}

// The literal runs and line ends from At to the next conversion.
template <Format F, unsigned At, FieldCode Code>
inline char* put_literal(FormatSink* sink, char* at) {
    constexpr unsigned end = literal_end(F.text, At);
    at = put_literal_run<F, At, end, Code>(at);
    if constexpr (F.text[end] == '\n') {
        return put_literal<F, end + 1, Code>(sink, format_line_end(sink->crlf, at));
    }
    return at;
}

template <typename A, typename B>
inline constexpr bool kSame = false;
template <typename A>
inline constexpr bool kSame<A, A> = true;
template <typename A, typename B>
concept SameAs = kSame<A, B>;

// A value of %s that is a field of its own: a type with a put(char*) that
// writes at most kMost bytes (at most kFormatNameMost) and returns their
// end; a width pads it with blanks.
template <typename V>
concept Field = requires(const V& v, char* at) {
    { v.put(at) } -> SameAs<char*>;
    V::kMost;
};

// The piece's literal run, then the value by its conversion.
char* call_unsigned(char* at, uint32_t value, const CallPiece* piece);
char* call_signed(char* at, int32_t value, const CallPiece* piece);
char* call_text(FormatSink* sink, char* at, const Text* text, const CallPiece* piece);

// The conversion with more flags: a name's piece says it is one
// (kFormatName), so that one call writes a name and a text alike.
constexpr Conversion with_flags(Conversion c, unsigned flags) {
    c.flags |= flags;
    return c;
}
template <typename Value>
inline constexpr unsigned kNameFlag = 0;
template <unsigned Size>
inline constexpr unsigned kNameFlag<NameText<Size>> = kFormatName;
template <>
inline constexpr unsigned kNameFlag<NameString> = kFormatName;

// How the value of each type is written: which conversions take it, and
// its field writer, which writes the value of conversion C at at in a line
// of Room bytes: with the writers' fast paths in line (kInline), or as one
// call of a general writer (kCalls), which writes the same bytes in less
// code. A writer with a call writes its value after a piece's literal run
// in that one call. A type that no writer names is no value of a
// conversion; a new conversion is one writer here and its letter in
// known_conversion.
template <typename Value>
struct Writer {
    static constexpr bool takes(Conversion) { return false; }
};

template <>
struct Writer<int> {
    static constexpr bool takes(Conversion c) { return c.letter == 'd' && !c.long_long; }
    static char* call(FormatSink*, char* at, int value, const CallPiece* piece) {
        return call_signed(at, value, piece);
    }
    template <Conversion C, unsigned Room, FieldCode Code>
    static char* put(FormatSink* sink, char* at, int value) {
        if constexpr (Code == FieldCode::kCalls)
            return call(sink, at, value, &kBarePiece<C, Room>.piece);
        uint32_t magnitude =
            value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        return format_decimal_field(at, magnitude, value < 0, C.flags, C.width);
    }
};

template <>
struct Writer<unsigned> {
    static constexpr bool takes(Conversion c) {
        return (c.letter == 'u' || c.letter == 'X') && !c.long_long;
    }
    static char* call(FormatSink*, char* at, unsigned value, const CallPiece* piece) {
        return call_unsigned(at, value, piece);
    }
    template <Conversion C, unsigned Room, FieldCode Code>
    static char* put(FormatSink* sink, char* at, unsigned value) {
        if constexpr (Code == FieldCode::kCalls)
            return call(sink, at, value, &kBarePiece<C, Room>.piece);
        if constexpr (C.letter == 'X') return format_hex_field(at, value, C.flags, C.width);
        return format_decimal_field(at, value, false, C.flags, C.width);
    }
};

// The 8- and 16-bit values of the records: the conversions and calls of
// their wide type, the unpadded decimal ones in line through the writer of
// five digits at most.
template <typename Small, typename Wide>
struct SmallWriter {
    static constexpr bool takes(Conversion c) { return Writer<Wide>::takes(c); }
    static char* call(FormatSink* sink, char* at, Small value, const CallPiece* piece) {
        return Writer<Wide>::call(sink, at, value, piece);
    }
    template <Conversion C, unsigned Room, FieldCode Code>
    static char* put(FormatSink* sink, char* at, Small value) {
        if constexpr (Code == FieldCode::kInline && C.letter != 'X' && C.flags == 0 &&
                      C.width == 0) {
            if constexpr (static_cast<Small>(-1) < 0) {
                if (value < 0) {
                    *at++ = '-';
                    return put_decimal16(at, 0u - static_cast<unsigned>(value));
                }
            }
            return put_decimal16(at, static_cast<unsigned>(value));
        }
        return Writer<Wide>::template put<C, Room, Code>(sink, at, value);
    }
};
template <>
struct Writer<uint16_t> : SmallWriter<uint16_t, unsigned> {};
template <>
struct Writer<uint8_t> : SmallWriter<uint8_t, unsigned> {};
template <>
struct Writer<int16_t> : SmallWriter<int16_t, int> {};

template <>
struct Writer<long long> {
    static constexpr bool takes(Conversion c) { return c.letter == 'd' && c.long_long; }
    template <Conversion C, unsigned Room, FieldCode>
    static char* put(FormatSink*, char* at, long long value) {
        uint64_t magnitude =
            value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        return format_number_field64(at, C.flags, C.width, magnitude, value < 0);
    }
};

template <>
struct Writer<unsigned long long> {
    static constexpr bool takes(Conversion c) { return c.letter == 'u' && c.long_long; }
    template <Conversion C, unsigned Room, FieldCode>
    static char* put(FormatSink*, char* at, unsigned long long value) {
        return format_number_field64(at, C.flags, C.width, value, false);
    }
};

template <>
struct Writer<Text> {
    static constexpr bool takes(Conversion c) { return c.letter == 's'; }
    static char* call(FormatSink* sink, char* at, Text value, const CallPiece* piece) {
        return call_text(sink, at, &value, piece);
    }
    template <Conversion C, unsigned Room, FieldCode Code>
    static char* put(FormatSink* sink, char* at, Text value) {
        if constexpr (Code == FieldCode::kCalls)
            return call(sink, at, value, &kBarePiece<C, Room>.piece);
        return format_string_field(sink, at, value.bytes, value.length, C.flags, C.width, Room);
    }
};

template <>
struct Writer<const char*> {
    static constexpr bool takes(Conversion c) { return c.letter == 's'; }
    static char* call(FormatSink* sink, char* at, const char* value, const CallPiece* piece) {
        return Writer<Text>::call(sink, at, Text{value, static_cast<unsigned>(strlen(value))},
                                  piece);
    }
    template <Conversion C, unsigned Room, FieldCode Code>
    static char* put(FormatSink* sink, char* at, const char* value) {
        return Writer<Text>::put<C, Room, Code>(sink, at,
                                                Text{value, static_cast<unsigned>(strlen(value))});
    }
};
template <>
struct Writer<char*> : Writer<const char*> {};

template <unsigned Size>
struct Writer<NameText<Size>> {
    static constexpr bool takes(Conversion c) { return c.letter == 's'; }
    static char* call(FormatSink* sink, char* at, NameText<Size> value, const CallPiece* piece) {
        return Writer<Text>::call(sink, at, Text{value.bytes, value.length}, piece);
    }
    template <Conversion C, unsigned Room, FieldCode Code>
    static char* put(FormatSink* sink, char* at, NameText<Size> value) {
        if constexpr (Code == FieldCode::kCalls)
            return call(sink, at, value, &kBarePiece<with_flags(C, kFormatName), Room>.piece);
        return format_name_field(sink, at, value, C.flags, C.width, Room);
    }
};

template <>
struct Writer<NameString> {
    static constexpr bool takes(Conversion c) { return c.letter == 's'; }
    static char* call(FormatSink* sink, char* at, NameString value, const CallPiece* piece) {
        return Writer<Text>::call(sink, at, Text{value.bytes, value.length}, piece);
    }
    template <Conversion C, unsigned Room, FieldCode Code>
    static char* put(FormatSink* sink, char* at, NameString value) {
        if constexpr (Code == FieldCode::kCalls)
            return call(sink, at, value, &kBarePiece<with_flags(C, kFormatName), Room>.piece);
        return format_string_with_care(sink, at, value.bytes, value.length, C.flags | kFormatName,
                                       C.width, Room);
    }
};

template <unsigned Size>
struct Writer<JsonName<Size>> {
    static constexpr bool takes(Conversion c) { return c.letter == 's' && c.width == 0; }
    template <Conversion C, unsigned Room, FieldCode Code>
    static char* put(FormatSink* sink, char* at, JsonName<Size> value) {
        if constexpr (Code == FieldCode::kCalls)
            return format_json_name_with_care(sink, at, value.name.bytes, value.name.length, Room);
        return format_json_name_field(sink, at, value, Room);
    }
};

template <Field V>
struct Writer<V> {
    static_assert(V::kMost <= kFormatNameMost, "a field of its own takes at most 32 bytes");
    static constexpr bool takes(Conversion c) { return c.letter == 's' && c.width <= 16; }
    template <Conversion C, unsigned Room, FieldCode>
    static char* put(FormatSink*, char* at, const V& value) {
        if constexpr (C.width == 0) {
            return value.put(at);
        } else {
            char field[kFormatNameMost + 8];
            size_t n = static_cast<size_t>(value.put(field) - field);
            if (n > V::kMost) n = V::kMost;  // never: it tells the compiler
            return format_padded_field(at, field, n, C.flags, C.width);
        }
    }
};

// The pieces of F from At on, with the values still to be written.
template <Format F, unsigned At, unsigned Room, FieldCode Code>
inline char* put_pieces(FormatSink* sink, char* at) {
    static_assert(F.text[next_conversion(F.text, At)] == '\0', "a conversion without its value");
    return put_literal<F, At, Code>(sink, at);
}

// Whether the writer of Value writes a piece's literal run and its value in
// one call.
template <typename Value>
concept CallWriter = requires(FormatSink* sink, char* at, Value value, const CallPiece* piece) {
    { Writer<Value>::call(sink, at, value, piece) } -> SameAs<char*>;
};

// Whether the text from At to End is one literal run: no line end, no "%".
constexpr bool plain_run(const char* f, unsigned at, unsigned end) {
    for (; at < end; at++)
        if (f[at] == '\n' || f[at] == '%') return false;
    return true;
}

template <Format F, unsigned At, unsigned Room, FieldCode Code, typename Value, typename... Rest>
inline char* put_pieces(FormatSink* sink, char* at, Value value, Rest... rest) {
    constexpr unsigned start = next_conversion(F.text, At);
    static_assert(F.text[start] == '%', "a value without its conversion");
    constexpr Conversion c = conversion_at(F.text, start);
    static_assert(known_conversion(c), "a conversion the formatter does not know");
    static_assert(Writer<Value>::takes(c), "a value of a type its conversion does not take");
    if constexpr (Code == FieldCode::kCalls && CallWriter<Value> && plain_run(F.text, At, start)) {
        constexpr Conversion piece = with_flags(c, kNameFlag<Value>);
        at = Writer<Value>::call(sink, at, value, &kPiece<F, At, start, piece, Room>.piece);
    } else {
        at = put_literal<F, At, Code>(sink, at);
        at = Writer<Value>::template put<c, Room, Code>(sink, at, value);
    }
    return put_pieces<F, c.end, Room, Code>(sink, at, rest...);
}

}  // namespace format_parts

#endif
