// Little-endian field decoding over raw file bytes, independent of the host's
// byte order and of whether plain char is signed, and the packed time and
// date words decoded into their fields.
#ifndef LMREPORT_BYTES_H
#define LMREPORT_BYTES_H

#include <cstdint>
#include <cstring>

#include "records.h"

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

// A packed time or date word decoded into its fields (records.h), as stored.
inline void decode_time(uint16_t word, PackedTime* time) {
    time->hour = static_cast<uint8_t>(word >> 11);
    time->minute = static_cast<uint8_t>((word >> 5) & 0x3Fu);
    time->second = static_cast<uint8_t>((word & 0x1Fu) * 2u);
}
inline void decode_date(uint16_t word, PackedDate* date) {
    date->year = static_cast<uint16_t>(1980u + (word >> 9));
    date->month = static_cast<uint8_t>((word >> 5) & 0x0Fu);
    date->day = static_cast<uint8_t>(word & 0x1Fu);
}

// Whether the processor's word holds eight bytes: there a text field is
// tested eight bytes at a time; on a narrower one that does not pay for its
// code.
constexpr bool kWideWords = sizeof(uintptr_t) >= 8;

inline uint64_t get_u64(const unsigned char* p) {
    return get_u32(p) | static_cast<uint64_t>(get_u32(p + 4)) << 32;
}

// The place of the first zero byte of eight bytes decoded as get_u64 does,
// or 8 when there is none. A byte's borrow reaches only the bytes above it,
// so the lowest flagged byte is the first zero.
inline unsigned first_zero_byte(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    uint64_t zeros = (word - kOnes) & ~word & (kOnes << 7);
    return zeros == 0 ? 8 : static_cast<unsigned>(__builtin_ctzll(zeros)) / 8;
}

// Copies a text field of size bytes into text up to its first NUL at least,
// terminates it there and returns its length; text holds size + 1 bytes.
// With wide words the field goes eight bytes at a time, each eight tested
// for the NUL as they are copied, the last eight overlapping those before.
inline unsigned get_text(char* text, const unsigned char* field, unsigned size) {
    if (!kWideWords || size < 8) {
        unsigned n = 0;
        for (; n < size && field[n] != 0; n++) text[n] = static_cast<char>(field[n]);
        text[n] = '\0';
        return n;
    }
    text[size] = '\0';
    // Each eight bytes are loaded once, through a local that the compiler
    // keeps in a register: the store to text cannot change them.
    unsigned char eight[8];
    unsigned at = 0;
    for (; size - at > 8; at += 8) {
        memcpy(eight, field + at, 8);
        memcpy(text + at, eight, 8);
        unsigned zero = first_zero_byte(get_u64(eight));
        if (zero != 8) return at + zero;
    }
    at = size - 8;
    memcpy(eight, field + at, 8);
    memcpy(text + at, eight, 8);
    return at + first_zero_byte(get_u64(eight));
}

#endif
