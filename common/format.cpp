// The one formatter; see format.h.
#include "format.h"

DigitPairs format_pairs;
const char format_blanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// They are made at the first use rather than stored, which keeps the DOS
// programs' images small.
__attribute__((noinline)) void format_make_pairs() {
    for (int i = 0; i < 256; i++) {
        if (i < 100) {
            format_pairs.decimal[2 * i] = static_cast<char>('0' + i / 10);
            format_pairs.decimal[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
        format_pairs.hex[2 * i] = "0123456789ABCDEF"[i >> 4];
        format_pairs.hex[2 * i + 1] = "0123456789ABCDEF"[i & 15];
    }
    format_pairs.made = true;
}

namespace {

constexpr unsigned kLeft = 1;   // "-": pad on the right
constexpr unsigned kZeros = 2;  // "0": pad numbers with zeros after the sign

unsigned decimal_digits(uint32_t value) {
    unsigned n = 1;
    while (n < 10 && value >= kFormatPowersOfTen[n]) n++;
    return n;
}

unsigned hex_digits(uint32_t value) {
    unsigned n = 1;
    while (n < 8 && (value >> (4 * n)) != 0) n++;
    return n;
}

// Writes the last n digits of value at to, two a step, zeros in front where
// n is more than it has; returns their end.
char* digits_at(char* to, uint32_t value, unsigned n, bool hex) {
    char* end = to + n;
    char* at = end;
    if (hex) {
        for (; at - to >= 2; value >>= 8) {
            at -= 2;
            __builtin_memcpy(at, format_pairs.hex + 2 * (value & 0xFF), 2);
        }
        if (at > to) *--at = format_pairs.hex[2 * (value & 0xF) + 1];
    } else {
        while (at - to >= 2) {
            uint32_t rest = value / 100;
            at -= 2;
            __builtin_memcpy(at, format_pairs.decimal + 2 * (value - 100 * rest), 2);
            value = rest;
        }
        if (at > to) *--at = static_cast<char>('0' + value % 10);
    }
    return end;
}

// A field of n digits written by put_digits, its sign and its padding.
template <typename PutDigits>
char* padded_field(char* to, unsigned flags, unsigned width, unsigned n, bool negative,
                   PutDigits put_digits) {
    unsigned used = n + (negative ? 1 : 0);
    unsigned pad = width > used ? width - used : 0;
    if (flags & kLeft) {
        if (negative) *to++ = '-';
        to = put_digits(to, n);
        for (; pad > 0; pad--) *to++ = ' ';
        return to;
    }
    if (flags & kZeros) {
        if (negative) *to++ = '-';
        return put_digits(to, n + pad);  // the zeros are leading digits
    }
    for (; pad > 0; pad--) *to++ = ' ';
    if (negative) *to++ = '-';
    return put_digits(to, n);
}

// Whether the sink has room for n bytes, once it has written out what it
// holds when it had not.
bool room_for(FormatSink* sink, size_t n) {
    if (static_cast<size_t>(sink->end - sink->at) >= n) return true;
    return sink->drain(sink) && static_cast<size_t>(sink->end - sink->at) >= n;
}

// Bytes where the room may be short for good: what fits, then the rest
// after each drain, until a sink that cannot drain is full.
void put_bytes(FormatSink* sink, const char* from, size_t n) {
    while (n > 0) {
        if (sink->at == sink->end && !sink->drain(sink)) return;
        size_t room = static_cast<size_t>(sink->end - sink->at);
        size_t take = n < room ? n : room;
        memcpy(sink->at, from, take);
        sink->at += take;
        from += take;
        n -= take;
    }
}

void put_run(FormatSink* sink, char c, unsigned n) {
    for (; n > 0; n--) put_bytes(sink, &c, 1);
}

// A text's bytes, each "\n" as the sink's line end.
void put_text(FormatSink* sink, const char* text, size_t n) {
    for (;;) {
        const char* line_end =
            sink->crlf ? static_cast<const char*>(memchr(text, '\n', n)) : nullptr;
        size_t before = line_end ? static_cast<size_t>(line_end - text) : n;
        put_bytes(sink, text, before);
        if (line_end == nullptr) return;
        put_bytes(sink, "\r\n", 2);
        text = line_end + 1;
        n -= before + 1;
    }
}

}  // namespace

void format_put_text(FormatSink* sink, const char* text, unsigned count) {
    put_text(sink, text, count);
}

void format_put_bytes(FormatSink* sink, const char* bytes, unsigned count) {
    put_bytes(sink, bytes, count);
}

char* put_decimal(char* to, uint32_t value) {
    if (!format_pairs.made) format_make_pairs();
    if (value < 65536) return put_decimal16(to, value);
    return digits_at(to, value, decimal_digits(value), false);
}

char* put_decimal64(char* to, uint64_t value) {
    if (value <= UINT32_MAX) return put_decimal(to, static_cast<uint32_t>(value));
    // Nine digits at a time from the right, each group through 32 bits.
    char digits[20];
    char* at = digits + sizeof digits;
    while (value > UINT32_MAX) {
        uint32_t group = static_cast<uint32_t>(value % 1000000000u);
        value /= 1000000000u;
        at -= 9;
        digits_at(at, group, 9, false);
    }
    char* end = put_decimal(to, static_cast<uint32_t>(value));
    size_t rest = static_cast<size_t>(digits + sizeof digits - at);
    memcpy(end, at, rest);
    return end + rest;
}

char* format_number_field(char* to, bool hex, unsigned flags, unsigned width, uint32_t magnitude,
                          bool negative) {
    unsigned n = hex ? hex_digits(magnitude) : decimal_digits(magnitude);
    return padded_field(to, flags, width, n, negative, [magnitude, hex](char* at, unsigned count) {
        return digits_at(at, magnitude, count, hex);
    });
}

char* format_number_field64(char* to, unsigned flags, unsigned width, uint64_t magnitude,
                            bool negative) {
    char digits[21];
    unsigned n = static_cast<unsigned>(put_decimal64(digits, magnitude) - digits);
    return padded_field(to, flags, width, n, negative, [&digits, n](char* at, unsigned count) {
        for (unsigned zeros = count - n; zeros > 0; zeros--) *at++ = '0';
        memcpy(at, digits, n);
        return at + n;
    });
}

char* format_string_with_care(FormatSink* sink, char* at, const char* text, size_t n,
                              unsigned flags, unsigned width, unsigned room) {
    sink->at = at;
    unsigned pad = n < width ? width - static_cast<unsigned>(n) : 0;
    bool left = (flags & kLeft) != 0;
    if (!left) put_run(sink, ' ', pad);
    put_text(sink, text, n);
    if (left) put_run(sink, ' ', pad);
    room_for(sink, room);
    return sink->at;
}

char* format_signed_wide(char* at, unsigned flags, unsigned width, unsigned long long value) {
    bool negative = static_cast<long long>(value) < 0;
    return format_number_field64(at, flags, width, negative ? 0u - value : value, negative);
}

char* format_unsigned_wide(char* at, unsigned flags, unsigned width, unsigned long long value) {
    return format_number_field64(at, flags, width, value, false);
}

char* format_run(FormatSink* sink, char* at, const unsigned char* program,
                 const FormatValue* values) {
    using namespace format_parts;
    const unsigned room = format_program_room(program);
    for (const unsigned char* step = program + 2;;) {
        unsigned op = *step++;
        if (op == 0) return at;
        if (op < 0x80) {
            memcpy(at, step, op);
            at += op;
            step += op;
            continue;
        }
        if (op == kLineEnd) {
            if (sink->crlf) *at++ = '\r';
            *at++ = '\n';
            continue;
        }
        const unsigned flags = op & 3;
        const unsigned width = *step++;
        const FormatValue& value = *values++;
        const unsigned kind = (op >> 2) & 7;
        switch (kind) {
            // Through the writers' general paths: the same bytes as the inline
            // ones, and the least code for a line that comes once a run.
            case kText:
                at =
                    format_string_with_care(sink, at, value.text, value.length, flags, width, room);
                break;
            case kCString:
                at = format_string_with_care(sink, at, value.text, strlen(value.text), flags, width,
                                             room);
                break;
            case kField: {
                char field[24];
                size_t n = static_cast<size_t>(value.put(value.field, field) - field);
                at = format_string_with_care(sink, at, field, n, flags, width, room);
                break;
            }
            case kSigned:
            case kUnsigned:
            case kHex: {
                bool negative = kind == kSigned && static_cast<int32_t>(value.number) < 0;
                at = format_number_field(at, kind == kHex, flags, width,
                                         negative ? 0u - value.number : value.number, negative);
                break;
            }
            default:
                at = value.put_wide(at, flags, width, value.wide);
                break;
        }
    }
}

void format_run_into(FormatSink* sink, const unsigned char* program, const FormatValue* values) {
    if (!format_pairs.made) format_make_pairs();
    if (static_cast<unsigned>(sink->end - sink->at) < format_program_room(program))
        sink->drain(sink);
    sink->at = format_run(sink, sink->at, program, values);
}
