// The formatter of lmreport; see print_format.h.
#include "print_format.h"

#include <cstring>

namespace {

constexpr size_t kShortPiece = 16;

// Where formatted bytes go: a chunk written out to the streams whenever it
// is full and at the end (a text longer than the chunk, a long file name,
// goes out in pieces), or a caller's text, which keeps what fits.
struct Output {
    FILE* first = nullptr;  // null: into text
    FILE* second = nullptr;
    bool failed = false;
    char* start = chunk;  // the room being filled, from start to end
    char* at = chunk;
    char* end = chunk + sizeof chunk;
    char chunk[512];

    void flush() {
        size_t length = static_cast<size_t>(at - start);
        if (length == 0) return;
        if (fwrite(start, 1, length, first) != length) failed = true;
        if (second) {
            if (fflush(first) != 0) failed = true;
            fwrite(start, 1, length, second);
        }
        at = start;
    }
    // Room for at least one more byte: false when a text is full.
    bool make_room() {
        if (first == nullptr) return false;
        flush();
        return true;
    }
    void put(char c) {
        if (at == end && !make_room()) return;
        *at++ = c;
    }
    // Most pieces are a few bytes and fit: a plain loop copies those faster
    // than a call would.
    void put_bytes(const char* from, size_t n) {
        if (n <= static_cast<size_t>(end - at)) {
            if (n <= kShortPiece) {
                for (size_t i = 0; i < n; i++) at[i] = from[i];
            } else {
                memcpy(at, from, n);
            }
            at += n;
            return;
        }
        while (n > 0) {
            if (at == end && !make_room()) return;
            size_t room = static_cast<size_t>(end - at);
            size_t take = n < room ? n : room;
            memcpy(at, from, take);
            at += take;
            from += take;
            n -= take;
        }
    }
    void put_run(char c, int n) {
        for (; n > 0; n--) put(c);
    }
    void finish() {
        if (first == nullptr) {
            *at = '\0';
        } else {
            flush();
        }
    }
};

struct Conversion {
    bool left = false;   // "-": pad on the right
    bool zeros = false;  // "0": pad numbers with zeros after the sign
    int width = 0;
    char kind = 0;  // s, d, u, X or %
};

// Reads the conversion after a "%"; returns the character after it, or null
// when it is not one of ours.
const char* read_conversion(const char* f, Conversion* c) {
    for (;; f++) {
        if (*f == '-') {
            c->left = true;
        } else if (*f == '0') {
            c->zeros = true;
        } else {
            break;
        }
    }
    while (*f >= '0' && *f <= '9') c->width = c->width * 10 + (*f++ - '0');
    if (*f != 's' && *f != 'd' && *f != 'u' && *f != 'X' && *f != '%') return nullptr;
    c->kind = *f;
    return f + 1;
}

// The digits of magnitude, most significant first, at the end of the 12-byte
// room that ends at to; returns where they begin. Decimal and hexadecimal
// each get a loop of their own, so that both divide by a constant.
char* to_digits(unsigned magnitude, bool hexadecimal, char* to) {
    if (hexadecimal) {
        do {
            *--to = "0123456789ABCDEF"[magnitude & 0xF];
            magnitude >>= 4;
        } while (magnitude != 0);
    } else {
        do {
            *--to = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
    }
    return to;
}

void put_number(Output& out, const Conversion& c, unsigned magnitude, bool negative) {
    char digits[12];
    char* last = digits + sizeof digits;
    char* first = to_digits(magnitude, c.kind == 'X', last);
    int n = static_cast<int>(last - first);
    int pad = c.width - n - (negative ? 1 : 0);
    if (!c.left && !c.zeros) out.put_run(' ', pad);
    if (negative) out.put('-');
    if (!c.left && c.zeros) out.put_run('0', pad);
    out.put_bytes(first, static_cast<size_t>(n));
    if (c.left) out.put_run(' ', pad);
}

void put_string(Output& out, const Conversion& c, const char* text) {
    size_t n = strlen(text);
    int pad = c.width - static_cast<int>(n);
    if (!c.left) out.put_run(' ', pad);
    out.put_bytes(text, n);
    if (c.left) out.put_run(' ', pad);
}

void format_into(Output& out, const char* f, va_list values) {
    while (*f != '\0') {
        if (*f != '%') {
            const char* literal = f;
            while (*f != '\0' && *f != '%') f++;
            out.put_bytes(literal, static_cast<size_t>(f - literal));
            continue;
        }
        Conversion c;
        const char* next = read_conversion(f + 1, &c);
        if (next == nullptr) {
            out.put(*f++);  // unknown: the "%" and what follows print as text
            continue;
        }
        f = next;
        switch (c.kind) {
            case 's':
                put_string(out, c, va_arg(values, const char*));
                break;
            case 'd': {
                int value = va_arg(values, int);
                unsigned magnitude =
                    value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
                put_number(out, c, magnitude, value < 0);
                break;
            }
            case 'u':
            case 'X':
                put_number(out, c, va_arg(values, unsigned), false);
                break;
            default:
                out.put('%');
                break;
        }
    }
    out.finish();
}

}  // namespace

bool print_format(FILE* first, FILE* second, const char* format, va_list values) {
    Output out;
    out.first = first;
    out.second = second;
    format_into(out, format, values);
    return !out.failed;
}

void format_text(char* text, unsigned capacity, const char* format, ...) {
    Output out;
    out.start = out.at = text;
    out.end = text + capacity - 1;  // the terminator's place stays free
    va_list values;
    va_start(values, format);
    format_into(out, format, values);
    va_end(values);
}
