// Little-endian field decoding over raw file bytes, independent of the host's
// byte order and of whether plain char is signed.
#ifndef LMREPORT_BYTES_H
#define LMREPORT_BYTES_H

#include <cstdint>

inline uint16_t get_u16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline int16_t get_s16(const unsigned char* p) {
    return static_cast<int16_t>(get_u16(p));
}

inline uint32_t get_u32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Copies a text field of size bytes into text up to its first NUL, terminates
// it there and returns its length; text holds size + 1 bytes.
inline unsigned get_text(char* text, const unsigned char* field, unsigned size) {
    unsigned n = 0;
    for (; n < size && field[n] != 0; n++) text[n] = static_cast<char>(field[n]);
    text[n] = '\0';
    return n;
}

#endif
