// The formatter's internals that are not inline: the field writers' general
// paths, the stage and the room's steps; see format_parts.h.
#include "format_parts.h"

#include "json_text.h"

namespace {

unsigned decimal_digits(uint32_t value) {
    unsigned n = 1;
    while (n < 10 && value >= format_parts::kPowersOfTen[n]) n++;
    return n;
}

unsigned hex_digits(uint32_t value) {
    unsigned n = 1;
    while (n < 8 && (value >> (4 * n)) != 0) n++;
    return n;
}

// Writes the last n digits of value at to, two a step, zeros in front where
// n is more than it has; returns their end. A program that writes no hex
// links no hex pairs.
char* decimal_digits_at(char* to, uint32_t value, unsigned n) {
    char* end = to + n;
    char* at = end;
    while (at - to >= 2) {
        uint32_t rest = value / 100;
        at -= 2;
        __builtin_memcpy(at, format_parts::kDecimal.pairs + 2 * (value - 100 * rest), 2);
        value = rest;
    }
    if (at > to) *--at = static_cast<char>('0' + value % 10);
    return end;
}

char* hex_digits_at(char* to, uint32_t value, unsigned n) {
    char* end = to + n;
    char* at = end;
    for (; at - to >= 2; value >>= 8) {
        at -= 2;
        __builtin_memcpy(at, format_parts::kHex.pairs + 2 * (value & 0xFF), 2);
    }
    if (at > to) *--at = format_parts::kHex.pairs[2 * (value & 0xF) + 1];
    return end;
}

// A field of n digits written by put_digits, its sign and its padding.
template <typename PutDigits>
char* padded_field(char* to, unsigned flags, unsigned width, unsigned n, bool negative,
                   PutDigits put_digits) {
    unsigned used = n + (negative ? 1 : 0);
    unsigned pad = width > used ? width - used : 0;
    if (flags & kFormatLeft) {
        if (negative) *to++ = '-';
        to = put_digits(to, n);
        for (; pad > 0; pad--) *to++ = ' ';
        return to;
    }
    if (flags & kFormatZeros) {
        if (negative) *to++ = '-';
        return put_digits(to, n + pad);  // the zeros are leading digits
    }
    for (; pad > 0; pad--) *to++ = ' ';
    if (negative) *to++ = '-';
    return put_digits(to, n);
}

}  // namespace

void format_parts::put_bytes(FormatSink* sink, const char* from, size_t n) {
    while (n > 0) {
        if (sink->at == sink->end && !sink->make_room(sink)) return;
        size_t room = static_cast<size_t>(sink->end - sink->at);
        size_t take = n < room ? n : room;
        memcpy(sink->at, from, take);
        sink->at += take;
        from += take;
        n -= take;
    }
}

namespace {

void put_repeated(FormatSink* sink, char c, unsigned n) {
    for (; n > 0; n--) format_parts::put_bytes(sink, &c, 1);
}

}  // namespace

void format_parts::put_text(FormatSink* sink, const char* text, size_t n) {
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

namespace {

bool stage_make_room(FormatSink* stage_sink) {
    format_parts::stage_hand_over(stage_sink);
    return true;
}

}  // namespace

FormatSink* format_parts::stage_start(StageSink* stage, char* buffer, unsigned room,
                                      FormatSink* target) {
    stage->sink = {buffer, buffer + room, target->crlf, stage_make_room, target->names};
    stage->to = target;
    stage->buffer = buffer;
    return &stage->sink;
}

__attribute__((noinline)) FormatSink* format_parts::line_start(FormatSink* sink, StageSink* stage,
                                                               char* buffer, unsigned room) {
    if (has_room(sink, room)) return sink;
    return stage_start(stage, buffer, room, sink);
}

__attribute__((noinline)) void format_parts::line_end(FormatSink* sink, FormatSink* to) {
    if (to != sink) stage_hand_over(to);
}

void format_parts::stage_hand_over(FormatSink* stage_sink) {
    StageSink* stage = reinterpret_cast<StageSink*>(stage_sink);
    put_bytes(stage->to, stage->buffer, static_cast<size_t>(stage_sink->at - stage->buffer));
    stage_sink->at = stage->buffer;
}

__attribute__((noinline)) char* format_parts::copy_piece(char* at, const CallPiece* piece) {
    static_assert(offsetof(format_parts::CallPieceText<8>, text) == sizeof(format_parts::CallPiece),
                  "a piece's run right after it");
    memcpy(at, piece_text(piece), piece->length);
    return at + piece->length;
}

char* format_parts::call_unsigned(char* at, uint32_t value, const CallPiece* piece) {
    unsigned shape = piece->shape;
    unsigned flags = shape & (kFormatLeft | kFormatZeros);
    at = copy_piece(at, piece);
    if ((shape & kShapeHex) != 0) return format_hex_number(at, flags, shape >> 8, value);
    return format_decimal_number(at, flags, shape >> 8, value, false);
}

char* format_parts::call_signed(char* at, int32_t value, const CallPiece* piece) {
    unsigned shape = piece->shape;
    uint32_t magnitude =
        value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    return format_decimal_number(copy_piece(at, piece), shape & (kFormatLeft | kFormatZeros),
                                 shape >> 8, magnitude, value < 0);
}

char* format_parts::call_text(FormatSink* sink, char* at, const Text* text,
                              const CallPiece* piece) {
    unsigned shape = piece->shape;
    return format_string_with_care(sink, copy_piece(at, piece), text->bytes, text->length,
                                   shape & (kFormatLeft | kFormatZeros | kFormatName), shape >> 8,
                                   piece->room);
}

char* put_decimal(char* to, uint32_t value) {
    if (value < 65536) return put_decimal16(to, value);
    return decimal_digits_at(to, value, decimal_digits(value));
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
        decimal_digits_at(at, group, 9);
    }
    char* end = put_decimal(to, static_cast<uint32_t>(value));
    size_t rest = static_cast<size_t>(digits + sizeof digits - at);
    memcpy(end, at, rest);
    return end + rest;
}

char* format_decimal_number(char* to, unsigned flags, unsigned width, uint32_t magnitude,
                            bool negative) {
    return padded_field(
        to, flags, width, decimal_digits(magnitude), negative,
        [magnitude](char* at, unsigned count) { return decimal_digits_at(at, magnitude, count); });
}

char* format_hex_number(char* to, unsigned flags, unsigned width, uint32_t value) {
    return padded_field(
        to, flags, width, hex_digits(value), false,
        [value](char* at, unsigned count) { return hex_digits_at(at, value, count); });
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

namespace {

// A name's n bytes, each control byte (below 0x20, and 0x7F) as "?".
void put_masked(FormatSink* sink, const char* name, size_t n) {
    for (size_t i = 0; i < n; i++) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        char shown = c < 0x20 || c == 0x7F ? '?' : name[i];
        format_parts::put_bytes(sink, &shown, 1);
    }
}

}  // namespace

bool format_name_needs_care(const FormatSink* sink, const char* bytes, size_t n) {
    return (sink->names & kNamesMasked) != 0 || memchr(bytes, '\n', n) != nullptr;
}

char* format_string_with_care(FormatSink* sink, char* at, const char* text, size_t n,
                              unsigned flags, unsigned width, unsigned room) {
    sink->at = at;
    unsigned pad = n < width ? width - static_cast<unsigned>(n) : 0;
    bool left = (flags & kFormatLeft) != 0;
    if (!left) put_repeated(sink, ' ', pad);
    if ((flags & kFormatName) != 0 && (sink->names & kNamesMasked) != 0) {
        put_masked(sink, text, n);
    } else {
        format_parts::put_text(sink, text, n);
    }
    if (left) put_repeated(sink, ' ', pad);
    format_parts::has_room(sink, room);
    return sink->at;
}

char* format_json_name_bytes(char* to, const char* bytes, unsigned n) {
    return to + json_escape_bytes(reinterpret_cast<const unsigned char*>(bytes), n, to);
}

char* format_json_name_with_care(FormatSink* sink, char* at, const char* bytes, unsigned n,
                                 unsigned room) {
    char form[kFormatJsonNameMost];
    form[0] = '"';
    char* end = format_json_name_bytes(form + 1, bytes, n);
    *end++ = '"';
    sink->at = at;
    format_parts::put_bytes(sink, form, static_cast<size_t>(end - form));
    format_parts::has_room(sink, room);
    return sink->at;
}
