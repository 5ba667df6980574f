// The formatter of lmreport; see print_format.h.
#include "print_format.h"

#include <cstdint>
#include <cstring>

DigitPairs format_pairs;
const uint32_t kFormatPowersOfTen[10] = {1,      10,      100,      1000,      10000,
                                         100000, 1000000, 10000000, 100000000, 1000000000};
const char format_blanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// They are made at the first use rather than stored, which keeps the DOS
// program's image small.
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

enum PieceKind : uint8_t {
    PIECE_TEXT,      // a literal run, in the format itself, with no "\n" in it
    PIECE_LINE_END,  // "\n"
    PIECE_STRING,    // %s
    PIECE_SIGNED,    // %d
    PIECE_UNSIGNED,  // %u
    PIECE_HEX,       // %X
};

constexpr uint8_t kLeft = 1;   // "-": pad on the right
constexpr uint8_t kZeros = 2;  // "0": pad numbers with zeros after the sign

constexpr unsigned kMostWidth = 64;  // a wider conversion is written out as it stands

struct Piece {
    const char* text;  // PIECE_TEXT: where the run begins
    uint16_t size;     // PIECE_TEXT: the run's length; a conversion: its width
    uint8_t kind;
    uint8_t flags;
    // A conversion: the short text in front of it, written with it.
    uint8_t prefix_length;
    char prefix[8];
};

inline unsigned decimal_digits(uint32_t value) {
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
inline char* digits_at(char* to, uint32_t value, unsigned n, bool hex) {
    char* end = to + n;
    char* at = end;
    if (hex) {
        for (; at - to >= 2; value >>= 8) {
            const char* pair = format_pairs.hex + 2 * (value & 0xFF);
            at -= 2;
            at[0] = pair[0];
            at[1] = pair[1];
        }
        if (at > to) *--at = format_pairs.hex[2 * (value & 0xF) + 1];
    } else {
        while (at - to >= 2) {
            uint32_t rest = value / 100;
            const char* pair = format_pairs.decimal + 2 * (value - 100 * rest);
            at -= 2;
            at[0] = pair[0];
            at[1] = pair[1];
            value = rest;
        }
        if (at > to) *--at = static_cast<char>('0' + value % 10);
    }
    return end;
}

// Writes a conversion's whole field at to, which has room for kMostWidth + 11
// bytes; returns its end.
char* number_field(char* to, const Piece& piece, uint32_t magnitude, bool negative) {
    bool hex = piece.kind == PIECE_HEX;
    unsigned n = hex ? hex_digits(magnitude) : decimal_digits(magnitude);
    unsigned used = n + (negative ? 1 : 0);
    unsigned pad = piece.size > used ? piece.size - used : 0;
    if (piece.flags & kLeft) {
        if (negative) *to++ = '-';
        to = digits_at(to, magnitude, n, hex);
        for (; pad > 0; pad--) *to++ = ' ';
        return to;
    }
    if (piece.flags & kZeros) {
        if (negative) *to++ = '-';
        return digits_at(to, magnitude, n + pad, hex);  // the zeros are leading digits
    }
    for (; pad > 0; pad--) *to++ = ' ';
    if (negative) *to++ = '-';
    return digits_at(to, magnitude, n, hex);
}

// Whether the sink has room for n bytes, once it has written out what it
// holds when it had not.
inline bool room_for(FormatSink* sink, size_t n) {
    if (static_cast<size_t>(sink->end - sink->at) >= n) return true;
    return sink->drain(sink) && static_cast<size_t>(sink->end - sink->at) >= n;
}

// Bytes where the room may be short for good: what fits, then the rest
// after each drain, until a sink that cannot drain is full.
__attribute__((noinline)) void put_long(FormatSink* sink, const char* from, size_t n) {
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

// The wide moves of copy_bytes reach this far beyond what they copy.
constexpr size_t kReach = 16;

inline void put_bytes(FormatSink* sink, const char* from, size_t n) {
    if (room_for(sink, n + kReach)) {
        format_copy_bytes(sink->at, from, n);
        sink->at += n;
    } else {
        put_long(sink, from, n);
    }
}

void put_line_end(FormatSink* sink) {
    put_bytes(sink, &"\r\n"[sink->crlf ? 0 : 1], sink -> crlf ? 2 : 1);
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
        put_line_end(sink);
        text = line_end + 1;
        n -= before + 1;
    }
}

void put_string(FormatSink* sink, const Piece& piece, const char* text, size_t n) {
    unsigned width = piece.size;
    bool left = (piece.flags & kLeft) != 0;
    unsigned pad = n < width ? width - static_cast<unsigned>(n) : 0;
    if (!left) put_run(sink, ' ', pad);
    put_text(sink, text, n);
    if (left) put_run(sink, ' ', pad);
}

// A field of kMostWidth and a sign and 10 digits, and the reach of the wide
// moves.
constexpr size_t kNumberRoom = kMostWidth + 11 + kReach;

void put_number(FormatSink* sink, const Piece& piece, uint32_t magnitude, bool negative) {
    char field[kNumberRoom];
    char* end = number_field(field, piece, magnitude, negative);
    put_bytes(sink, field, static_cast<size_t>(end - field));
}

// The room a piece is written in without a test of its own: the widest
// number's field, a short text or value of %s, and the reach of the wide
// moves.
constexpr size_t kPieceRoom = kNumberRoom + sizeof(Piece::prefix);

// Runs the pieces with the sink's room in hand: a piece that needs more
// room than is left, or care (a long text, a value of %s holding a line end
// that becomes two bytes), goes through the sink's own tests instead.
void run(FormatSink* sink, const Piece* piece, const Piece* last, va_list* values) {
    char* at = sink->at;
    for (; piece < last; piece++) {
        if (static_cast<size_t>(sink->end - at) < kPieceRoom) {
            sink->at = at;
            sink->drain(sink);
            at = sink->at;
        }
        bool room = static_cast<size_t>(sink->end - at) >= kPieceRoom;
        if (room) {
            __builtin_memcpy(at, piece->prefix, sizeof piece->prefix);
            at += piece->prefix_length;
        } else if (piece->prefix_length != 0) {
            sink->at = at;
            put_bytes(sink, piece->prefix, piece->prefix_length);
            at = sink->at;
        }
        switch (piece->kind) {
            case PIECE_TEXT:
                if (room && piece->size <= kPieceRoom - kReach) {
                    format_copy_bytes(at, piece->text, piece->size);
                    at += piece->size;
                    continue;
                }
                sink->at = at;
                put_bytes(sink, piece->text, piece->size);
                break;
            case PIECE_LINE_END:
                if (room) {
                    if (sink->crlf) *at++ = '\r';
                    *at++ = '\n';
                    continue;
                }
                sink->at = at;
                put_line_end(sink);
                break;
            case PIECE_STRING: {
                const char* text = va_arg(*values, const char*);
                if (room) {
                    at = format_string_field(sink, at, text, piece->flags, piece->size, kPieceRoom);
                    continue;
                }
                sink->at = at;
                put_string(sink, *piece, text, strlen(text));
                break;
            }
            case PIECE_SIGNED: {
                int value = va_arg(*values, int);
                uint32_t magnitude =
                    value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
                if (room) {
                    at = format_decimal_field(at, magnitude, value < 0, piece->flags, piece->size);
                    continue;
                }
                sink->at = at;
                put_number(sink, *piece, magnitude, value < 0);
                break;
            }
            default: {
                unsigned value = va_arg(*values, unsigned);
                if (room) {
                    at = piece->kind == PIECE_HEX
                             ? format_hex_field(at, value, piece->flags, piece->size)
                             : format_decimal_field(at, value, false, piece->flags, piece->size);
                    continue;
                }
                sink->at = at;
                put_number(sink, *piece, value, false);
                break;
            }
        }
        at = sink->at;
    }
    sink->at = at;
}

// Parses format into at most room pieces; returns where it stopped, the end
// of the format when all of it was parsed.
const char* parse(const char* f, Piece* pieces, unsigned room, unsigned* made) {
    unsigned n = 0;
    while (*f != '\0' && n < room) {
        Piece& piece = pieces[n++];
        piece.flags = 0;
        piece.prefix_length = 0;
        if (*f == '\n') {
            piece.kind = PIECE_LINE_END;
            f++;
            continue;
        }
        piece.kind = PIECE_TEXT;
        piece.text = f;
        if (*f != '%') {
            while (*f != '\0' && *f != '%' && *f != '\n' && f - piece.text < 0xFFFF) f++;
            piece.size = static_cast<uint16_t>(f - piece.text);
            continue;
        }
        const char* c = f + 1;
        uint8_t flags = 0;
        for (;; c++) {
            if (*c == '-') {
                flags |= kLeft;
            } else if (*c == '0') {
                flags |= kZeros;
            } else {
                break;
            }
        }
        unsigned width = 0;
        for (; *c >= '0' && *c <= '9' && width <= kMostWidth; c++)
            width = width * 10 + static_cast<unsigned>(*c - '0');
        piece.size = static_cast<uint16_t>(width);
        piece.flags = flags;
        switch (width > kMostWidth ? '?' : *c) {
            case 's':
                piece.kind = PIECE_STRING;
                break;
            case 'd':
                piece.kind = PIECE_SIGNED;
                break;
            case 'u':
                piece.kind = PIECE_UNSIGNED;
                break;
            case 'X':
                piece.kind = PIECE_HEX;
                break;
            case '%':  // "%%" is the "%" it ends with
                piece.text = c;
                piece.size = 1;
                break;
            default:  // unknown: the "%" as text, and what follows as text
                piece.size = 1;
                f++;
                continue;
        }
        f = c + 1;
        // A short text just before a conversion becomes its prefix.
        Piece* text = &piece - 1;
        if (piece.kind != PIECE_TEXT && n >= 2 && text->kind == PIECE_TEXT &&
            text->size <= sizeof text->prefix) {
            memcpy(piece.prefix, text->text, text->size);
            piece.prefix_length = static_cast<uint8_t>(text->size);
            memcpy(text, &piece, sizeof piece);
            n--;
        }
    }
    *made = n;
    return f;
}

// The formats seen so far, each with its pieces, found by address.
constexpr unsigned kKeptFormats = 64;
constexpr unsigned kKeptPieces = 160;

struct KeptFormat {
    const char* format;  // null: a free place
    uint16_t first;
    uint16_t count;
};

KeptFormat kept[kKeptFormats];
Piece kept_pieces[kKeptPieces];
unsigned pieces_used = 0;

// The kept pieces of format, parsed now when it is new; null when the room
// for keeping them is used up.
const KeptFormat* find_format(const char* format) {
    uintptr_t address = reinterpret_cast<uintptr_t>(format);
    unsigned at = static_cast<unsigned>((address ^ (address >> 6)) % kKeptFormats);
    for (unsigned tries = 0; tries < kKeptFormats; tries++) {
        KeptFormat& place = kept[at];
        if (place.format == format) return &place;
        if (place.format == nullptr) {
            unsigned made = 0;
            const char* stop =
                parse(format, kept_pieces + pieces_used, kKeptPieces - pieces_used, &made);
            if (*stop != '\0') return nullptr;
            place.format = format;
            place.first = static_cast<uint16_t>(pieces_used);
            place.count = static_cast<uint16_t>(made);
            pieces_used += made;
            return &place;
        }
        at = (at + 1) % kKeptFormats;
    }
    return nullptr;
}

bool cannot_drain(FormatSink*) {
    return false;
}

}  // namespace

void format_to(FormatSink* sink, const char* format, va_list* values) {
    if (!format_pairs.made) format_make_pairs();
    // A listing's lines come one format after another: the last one found
    // is tried first.
    static const KeptFormat* last = nullptr;
    const KeptFormat* found =
        last != nullptr && last->format == format ? last : find_format(format);
    last = found;
    if (found != nullptr) {
        const Piece* first = kept_pieces + found->first;
        run(sink, first, first + found->count, values);
        return;
    }
    // No room to keep it: parsed and run a few pieces at a time.
    Piece pieces[16];
    while (*format != '\0') {
        unsigned made = 0;
        format = parse(format, pieces, 16, &made);
        run(sink, pieces, pieces + made, values);
    }
}

void format_put_text(FormatSink* sink, const char* text, unsigned count) {
    put_text(sink, text, count);
}

void format_text(char* text, unsigned capacity, const char* format, ...) {
    FormatSink sink = {text, text + capacity - 1, false, cannot_drain};  // room for the terminator
    va_list values;
    va_start(values, format);
    format_to(&sink, format, &values);
    va_end(values);
    *sink.at = '\0';
}

void format_put_bytes(FormatSink* sink, const char* bytes, unsigned count) {
    put_long(sink, bytes, count);
}

char* put_decimal(char* to, uint32_t value) {
    if (!format_pairs.made) format_make_pairs();
    if (value < 100) {
        if (value < 10) {
            *to = static_cast<char>('0' + value);
            return to + 1;
        }
        __builtin_memcpy(to, format_pairs.decimal + 2 * value, 2);
        return to + 2;
    }
    return digits_at(to, value, decimal_digits(value), false);
}

char* format_number_field(char* to, char conversion, unsigned flags, unsigned width,
                          uint32_t magnitude, bool negative) {
    Piece piece = {};
    piece.kind = conversion == 'X' ? PIECE_HEX : conversion == 'd' ? PIECE_SIGNED : PIECE_UNSIGNED;
    piece.size = static_cast<uint16_t>(width);
    piece.flags = static_cast<uint8_t>(flags & (kLeft | kZeros));
    return number_field(to, piece, magnitude, negative);
}

char* format_blank_decimal(char* to, unsigned width, uint32_t value) {
    __builtin_memcpy(to, format_blanks, 8);  // the widest such field
    char* end = to + width;
    char* at = end;
    for (; value >= 100; value /= 100) {
        at -= 2;
        __builtin_memcpy(at, format_pairs.decimal + 2 * (value % 100), 2);
    }
    if (value >= 10) {
        __builtin_memcpy(at - 2, format_pairs.decimal + 2 * value, 2);
    } else {
        at[-1] = static_cast<char>('0' + value);
    }
    return end;
}

char* format_string_with_care(FormatSink* sink, char* at, const char* text, unsigned flags,
                              unsigned width, unsigned room) {
    Piece piece = {};
    piece.kind = PIECE_STRING;
    piece.size = static_cast<uint16_t>(width);
    piece.flags = static_cast<uint8_t>(flags & kLeft);
    sink->at = at;
    put_string(sink, piece, text, strlen(text));
    room_for(sink, room);
    return sink->at;
}
