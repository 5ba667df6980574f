// The text of JSON strings; see json_text.h.
#include "json_text.h"

#include <cstdint>
#include <cstring>

#include "wtf8.h"

namespace {

// The bytes with an escape of two characters, each followed by its letter.
const char kNamedEscapes[] = "\"\"\\\\\nn\rr\tt";

// Whether texts are WTF-8, which the build tells: 1 on Windows, else 0.
constexpr bool kTextsAreWtf8 = JSON_TEXT_WTF8;

}  // namespace

unsigned json_escape_byte(unsigned char c, char* to) {
    if (c >= 0x80) {
        to[0] = static_cast<char>(0xC0 | (c >> 6));
        to[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    to[0] = static_cast<char>(c);
    for (const char* named = kNamedEscapes; *named != '\0'; named += 2) {
        if (*named != static_cast<char>(c)) continue;
        to[0] = '\\';
        to[1] = named[1];
        return 2;
    }
    if (c >= 0x20) return 1;
    to[0] = '\\';
    to[1] = 'u';
    to[2] = '0';
    to[3] = '0';
    unsigned low = c & 15;
    to[4] = static_cast<char>('0' + (c >> 4));
    to[5] = static_cast<char>(low < 10 ? '0' + low : 'a' + low - 10);
    return 6;
}

unsigned json_escape_bytes(const unsigned char* bytes, unsigned count, char* to) {
    // Most names stand for themselves; the others go a byte at a time.
    if (json_plain(bytes, count)) {
        memcpy(to, bytes, count);
        return count;
    }
    char* at = to;
    for (unsigned i = 0; i < count; i++) {
        unsigned char c = bytes[i];
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            *at++ = static_cast<char>(c);
        } else {
            at += json_escape_byte(c, at);
        }
    }
    return static_cast<unsigned>(at - to);
}

bool utf8_text(const char* text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        unsigned length = *p >= 0x80 ? utf8_sequence(p) : 1;
        char form[kJsonByteRoom];
        // Where texts are WTF-8, a lone surrogate's escape gives it back.
        if (length == 0 && kTextsAreWtf8 && json_surrogate_escape(p, form) != 0) length = 3;
        if (length == 0) return false;
        p += length;
    }
    return true;
}

unsigned json_text_form(const unsigned char** p, const char** piece, char* form) {
    unsigned length = **p >= 0x80 ? utf8_sequence(*p) : 0;
    if (length != 0) {
        *piece = reinterpret_cast<const char*>(*p);
        *p += length;
        return length;
    }
    *piece = form;
    if (kTextsAreWtf8) {
        length = json_surrogate_escape(*p, form);
        if (length != 0) {
            *p += 3;
            return length;
        }
    }
    return json_escape_byte(*(*p)++, form);
}

unsigned json_surrogate_escape(const unsigned char* p, char* form) {
    unsigned unit = wtf8_surrogate(p);
    if (unit == 0 || (unit < 0xDC00 && wtf8_surrogate(p + 3) >= 0xDC00)) return 0;
    form[0] = '\\';
    form[1] = 'u';
    for (unsigned i = 0; i < 4; i++) {
        unsigned digit = (unit >> (12 - 4 * i)) & 15;
        form[2 + i] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
    }
    return 6;
}
