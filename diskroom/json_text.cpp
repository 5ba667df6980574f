// JSON strings; see json_text.h.
#include "json_text.h"

namespace {

// The length of the valid UTF-8 sequence at p (2 to 4), or 0 when the bytes
// there are none: overlong forms, surrogates and code points above U+10FFFF
// are not valid.
unsigned utf8_sequence(const unsigned char* p) {
    unsigned char c = p[0];
    auto follows = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) return follows(p[1]) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        unsigned char lo = c == 0xE0 ? 0xA0 : 0x80;  // no overlong form
        unsigned char hi = c == 0xED ? 0x9F : 0xBF;  // no surrogate
        return p[1] >= lo && p[1] <= hi && follows(p[2]) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        unsigned char lo = c == 0xF0 ? 0x90 : 0x80;
        unsigned char hi = c == 0xF4 ? 0x8F : 0xBF;
        return p[1] >= lo && p[1] <= hi && follows(p[2]) && follows(p[3]) ? 4 : 0;
    }
    return 0;
}

const char kHex[] = "0123456789abcdef";

void put_byte(FILE* out, unsigned char c) {
    fwrite(&c, 1, 1, out);
}

}  // namespace

void put_json_string(FILE* out, const char* text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    put_byte(out, '"');
    while (*p != 0) {
        unsigned char c = *p;
        if (c == '"' || c == '\\') {
            put_byte(out, '\\');
            put_byte(out, c);
            p++;
        } else if (c < 0x20) {
            const char* named = c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t" : nullptr;
            if (named) {
                fputs(named, out);
            } else {
                char escape[7] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15], 0};
                fputs(escape, out);
            }
            p++;
        } else if (c < 0x80) {
            put_byte(out, c);
            p++;
        } else if (unsigned length = utf8_sequence(p)) {
            fwrite(p, 1, length, out);
            p += length;
        } else {
            // The byte as the code point of its own value, in UTF-8.
            put_byte(out, static_cast<unsigned char>(0xC0 | (c >> 6)));
            put_byte(out, static_cast<unsigned char>(0x80 | (c & 0x3F)));
            p++;
        }
    }
    put_byte(out, '"');
}
