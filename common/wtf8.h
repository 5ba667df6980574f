// WTF-8, the generalized UTF-8 that carries any sequence of 16-bit code
// units as bytes: a surrogate pair as UTF-8's four bytes of its character,
// and a surrogate alone, which UTF-8 cannot hold, as the three bytes of its
// own code point (ED A0 80 for U+D800). Windows names are such units, lone
// surrogates allowed: its words are taken as WTF-8, so that the name opened
// is exactly the name given, and converted back unit for unit.
#ifndef COMMON_WTF8_H
#define COMMON_WTF8_H

#include <cstdint>

// The length of the valid UTF-8 sequence at p (2 to 4), or 0 when the bytes
// there are none: overlong forms, surrogates and code points above U+10FFFF
// are not valid.
unsigned utf8_sequence(const unsigned char* p);

// The surrogate (D800h to DFFFh) whose three bytes are at p, or 0 when the
// bytes there are none.
inline unsigned wtf8_surrogate(const unsigned char* p) {
    if (p[0] != 0xED || p[1] < 0xA0 || p[1] > 0xBF || (p[2] & 0xC0) != 0x80) return 0;
    return 0xD000u | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
}

// Writes the bytes of one code point (up to 10FFFFh, surrogates among them)
// into to, room for 4, and returns their length.
unsigned wtf8_put(uint32_t code_point, char* to);

// The code point of the character at p (not at its NUL) into *code_point,
// and its length, 1 to 4; 0 when the bytes there are not WTF-8: invalid
// UTF-8 other than a lone surrogate, or a high surrogate's bytes before a
// low one's, a pair that WTF-8 writes as its character's four bytes.
unsigned wtf8_take(const unsigned char* p, uint32_t* code_point);

// Writes the units up to their 0 as WTF-8 text, terminated, into text, which
// has room for capacity bytes. Returns the text's length, or -1 when it and
// its NUL do not fit.
template <typename Unit>
int wtf8_of_units(const Unit* units, char* text, unsigned capacity) {
    unsigned length = 0;
    for (const Unit* at = units; *at != 0; at++) {
        uint32_t c = static_cast<uint16_t>(*at);
        uint32_t next = static_cast<uint16_t>(at[1]);
        if (c >= 0xD800 && c <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
            at++;
        }
        char bytes[4];
        unsigned n = wtf8_put(c, bytes);
        if (length + n >= capacity) return -1;
        for (unsigned i = 0; i < n; i++) text[length++] = bytes[i];
    }
    text[length] = '\0';
    return static_cast<int>(length);
}

// The units of WTF-8 text, terminated with a 0, into units, which has room
// for capacity of them. Returns their number, or -1 when the text is not
// WTF-8 or the units and their 0 do not fit.
template <typename Unit>
int units_of_wtf8(const char* text, Unit* units, unsigned capacity) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    unsigned count = 0;
    while (*p != 0) {
        uint32_t c = 0;
        unsigned length = wtf8_take(p, &c);
        if (length == 0) return -1;
        p += length;
        bool pair = c >= 0x10000;
        if (count + (pair ? 2 : 1) >= capacity) return -1;
        if (pair) {
            units[count++] = static_cast<Unit>(0xD800 + ((c - 0x10000) >> 10));
            c = 0xDC00 + ((c - 0x10000) & 0x3FF);
        }
        units[count++] = static_cast<Unit>(c);
    }
    units[count] = 0;
    return static_cast<int>(count);
}

#endif
