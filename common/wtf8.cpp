// WTF-8's bytes of one character each way; see wtf8.h.
#include "wtf8.h"

// Takes code points up to U+10FFFF, with room for 4 bytes at to. Surrogates are not refused; they
// come out as three bytes.
unsigned wtf8_put(uint32_t code_point, char* to) {
    if (code_point < 0x80) {
        to[0] = static_cast<char>(code_point);
        return 1;
    }
    unsigned length = code_point < 0x800 ? 2 : code_point < 0x10000 ? 3 : 4;
    static const unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    // Filled from the last byte back, six bits each, which leaves the lead byte's bits: U+20AC
    // gives AC, then 82, then E0 | 2 = E2.
    for (unsigned i = length - 1; i > 0; i--) {
        to[i] = static_cast<char>(0x80 | (code_point & 0x3F));
        code_point >>= 6;
    }
    to[0] = static_cast<char>(kLead[length] | code_point);
    return length;
}

unsigned wtf8_take(const unsigned char* p, uint32_t* code_point) {
    unsigned surrogate = wtf8_surrogate(p);
    if (surrogate != 0) {
        // A high surrogate directly before a low one is refused, since WTF-8 writes such a pair as
        // one character of four bytes.
        if (surrogate < 0xDC00 && wtf8_surrogate(p + 3) >= 0xDC00) return 0;
        *code_point = surrogate;
        return 3;
    }
    // A NUL counts as a character of length 1, so a caller's loop has to stop at it itself.
    unsigned length = p[0] < 0x80 ? 1 : utf8_sequence(p);
    if (length == 0) return 0;
    static const unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    uint32_t c = p[0] & kLeadBits[length];
    for (unsigned i = 1; i < length; i++) c = (c << 6) | (p[i] & 0x3Fu);
    *code_point = c;
    return length;
}

unsigned utf8_sequence(const unsigned char* p) {
    auto follows = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    unsigned char c = p[0];
    // C0 and C1 could only begin overlong forms. Here and below, && stops at the first byte that
    // does not fit, so a sequence cut short by the text's NUL is not read beyond it.
    if (c >= 0xC2 && c <= 0xDF) return follows(p[1]) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        unsigned char lo = c == 0xE0 ? 0xA0 : 0x80;  // no overlong form
        unsigned char hi = c == 0xED ? 0x9F : 0xBF;  // no surrogate
        return p[1] >= lo && p[1] <= hi && follows(p[2]) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        unsigned char lo = c == 0xF0 ? 0x90 : 0x80;  // no overlong form
        unsigned char hi = c == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
        return p[1] >= lo && p[1] <= hi && follows(p[2]) && follows(p[3]) ? 4 : 0;
    }
    // ASCII bytes end here too, so callers handle those below 0x80 first.
    return 0;
}
