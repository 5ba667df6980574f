// The formatter of lmreport; see print_format.h.
#include "print_format.h"

#include <cstring>

namespace {

// Where formatted bytes go: a chunk written out to the streams when full and
// at the end (a text longer than the chunk, a long file name, goes out in
// pieces), or a caller's text.
struct Output {
    FILE* first = nullptr;  // null: into text
    FILE* second = nullptr;
    char* text = nullptr;
    unsigned capacity = 0;  // of text, terminator included
    bool failed = false;
    unsigned length = 0;
    char chunk[256];

    void flush() {
        if (first == nullptr || length == 0) return;
        if (fwrite(chunk, 1, length, first) != length) failed = true;
        if (second) fwrite(chunk, 1, length, second);
        length = 0;
    }
    void put(char c) {
        if (first == nullptr) {
            if (length + 1 < capacity) text[length++] = c;
            return;
        }
        if (length == sizeof chunk) flush();
        chunk[length++] = c;
    }
    void put_run(char c, int n) {
        for (; n > 0; n--) put(c);
    }
    void put_text(const char* from, size_t n) {
        for (size_t i = 0; i < n; i++) put(from[i]);
    }
    void finish() {
        if (first == nullptr) {
            text[length] = '\0';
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

void put_number(Output& out, const Conversion& c, unsigned magnitude, bool negative) {
    char digits[12];
    int n = 0;
    unsigned base = c.kind == 'X' ? 16 : 10;
    do {
        unsigned digit = magnitude % base;
        digits[n++] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
        magnitude /= base;
    } while (magnitude != 0);
    int pad = c.width - n - (negative ? 1 : 0);
    if (!c.left && !c.zeros) out.put_run(' ', pad);
    if (negative) out.put('-');
    if (!c.left && c.zeros) out.put_run('0', pad);
    while (n > 0) out.put(digits[--n]);
    if (c.left) out.put_run(' ', pad);
}

void put_string(Output& out, const Conversion& c, const char* text) {
    size_t n = strlen(text);
    int pad = c.width - static_cast<int>(n);
    if (!c.left) out.put_run(' ', pad);
    out.put_text(text, n);
    if (c.left) out.put_run(' ', pad);
}

void format_into(Output& out, const char* f, va_list values) {
    while (*f != '\0') {
        if (*f != '%') {
            out.put(*f++);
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
    out.text = text;
    out.capacity = capacity;
    va_list values;
    va_start(values, format);
    format_into(out, format, values);
    va_end(values);
}
