// Little-endian field decoding over raw file bytes, independent of the host's
// byte order and of whether plain char is signed.
#ifndef LMREPORT_BYTES_H
#define LMREPORT_BYTES_H

#include <cstdint>
#include <cstring>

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

// The processor's word, assembled from its bytes in little-endian order, so
// that its lowest byte is the first whatever the host's byte order.
using ByteWord = uintptr_t;

inline ByteWord get_word(const unsigned char* p) {
    ByteWord word = 0;
    for (unsigned i = 0; i < sizeof(ByteWord); i++) word |= static_cast<ByteWord>(p[i]) << (8 * i);
    return word;
}

// The place of the first zero byte of a word, or sizeof(ByteWord) when it
// has none. A byte's borrow reaches only the bytes above it, so the lowest
// flagged byte is the first zero.
inline unsigned first_zero_in_word(ByteWord word) {
    constexpr ByteWord kOnes = static_cast<ByteWord>(-1) / 0xFF;
    ByteWord zeros = (word - kOnes) & ~word & (kOnes << 7);
    if (zeros == 0) return sizeof(ByteWord);
    if constexpr (sizeof(ByteWord) > sizeof(unsigned long))
        return static_cast<unsigned>(__builtin_ctzll(zeros)) / 8;
    return static_cast<unsigned>(__builtin_ctzl(static_cast<unsigned long>(zeros))) / 8;
}

// The length of the text in the size bytes at field: up to its first NUL,
// or size. Where the processor's word holds eight bytes, a word at a time,
// the last one overlapping those before it; a narrower word does not pay
// for its code, and the bytes are tested one at a time.
inline unsigned text_length(const unsigned char* field, unsigned size) {
    constexpr unsigned kWord = sizeof(ByteWord);
    if (kWord < 8 || size < kWord) {
        unsigned n = 0;
        while (n < size && field[n] != 0) n++;
        return n;
    }
    unsigned at = 0;
    for (; size - at > kWord; at += kWord) {
        unsigned zero = first_zero_in_word(get_word(field + at));
        if (zero != kWord) return at + zero;
    }
    at = size - kWord;
    return at + first_zero_in_word(get_word(field + at));
}

// Copies a text field of size bytes into text, terminates it after them and
// returns the length of its text, up to its first NUL (where text ends as a
// string); text holds size + 1 bytes.
inline unsigned get_text(char* text, const unsigned char* field, unsigned size) {
    memcpy(text, field, size);
    text[size] = '\0';
    return text_length(field, size);
}

#endif
