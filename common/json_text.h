// The text of JSON strings, as both programs write it, always valid UTF-8,
// with JSON's escapes for quotes, backslashes and control bytes, in two
// forms:
// - a byte string (a module's names): each byte is the character of the
//   same code point (0xE9 becomes U+00E9), so that a script gets every byte
//   back from any string;
// - a text (the words of the command line): valid UTF-8 passes as it
//   stands, and each other byte of 0x80 or more becomes the character of
//   its code point. The bytes come back from the string where the text is
//   valid UTF-8 (utf8_text); elsewhere two texts can give one string (C3 A9
//   and E9 both give U+00E9), so lmreport gives such a text's byte string
//   as well.
#ifndef COMMON_JSON_TEXT_H
#define COMMON_JSON_TEXT_H

#include <cstdint>

#include "wtf8.h"

// The most bytes that one byte's form takes: "\u001f".
constexpr unsigned kJsonByteRoom = 6;

// Writes the form of byte c, a byte of an 8-bit character set, into to, which
// has room for kJsonByteRoom bytes, and returns its length.
unsigned json_escape_byte(unsigned char c, char* to);

namespace json_text_parts {

// Whether none of the bytes of a Word at p is a control byte, 0x80 or more,
// a quote or a backslash. Each byte is tested alike, so the host's byte
// order does not matter; a borrow only ever makes a plain word look special.
template <typename Word>
inline bool plain_word(const unsigned char* p) {
    Word word;
    __builtin_memcpy(&word, p, sizeof word);
    constexpr Word kOnes = static_cast<Word>(-1) / 0xFF;
    Word quote = word ^ (kOnes * '"');
    Word backslash = word ^ (kOnes * '\\');
    Word special = (word - kOnes * 0x20) | word | ((quote - kOnes) & ~quote) |
                   ((backslash - kOnes) & ~backslash);
    return (special & (kOnes * 0x80)) == 0;
}

// The widest word the processor tests at once.
using Word = uintptr_t;

// Whether none of 16 bytes at p is special, tested as one vector: on a
// processor of 64-bit words, whose vector unit does it in a few steps.
inline bool plain_sixteen(const unsigned char* p) {
    typedef unsigned char Bytes __attribute__((vector_size(16)));
    Bytes v;
    __builtin_memcpy(&v, p, sizeof v);
    auto special = (v < 0x20) | (v >= 0x80) | (v == '"') | (v == '\\');
    uint64_t halves[2];
    __builtin_memcpy(halves, &special, sizeof halves);
    return (halves[0] | halves[1]) == 0;
}
constexpr bool kSixteenAtOnce = sizeof(Word) >= 8;

}  // namespace json_text_parts

// Whether each of count bytes stands for itself in a JSON string, tested a
// word at a time, the last word overlapping the ones before it: a module's
// name costs a few instructions.
inline bool json_plain(const unsigned char* bytes, unsigned count) {
    using json_text_parts::plain_word;
    using json_text_parts::Word;
    if (json_text_parts::kSixteenAtOnce && count >= 16) {
        unsigned last = count - 16;
        for (unsigned i = 0; i < last; i += 16)
            if (!json_text_parts::plain_sixteen(bytes + i)) return false;
        return json_text_parts::plain_sixteen(bytes + last);
    }
    if (count < sizeof(Word)) {
        if (count >= 4)
            return plain_word<uint32_t>(bytes) && plain_word<uint32_t>(bytes + count - 4);
        for (unsigned i = 0; i < count; i++)
            if (bytes[i] < 0x20 || bytes[i] >= 0x80 || bytes[i] == '"' || bytes[i] == '\\')
                return false;
        return true;
    }
    unsigned last = count - sizeof(Word);
    for (unsigned i = 0; i < last; i += sizeof(Word))
        if (!plain_word<Word>(bytes + i)) return false;
    return plain_word<Word>(bytes + last);
}

// Writes the forms of count bytes of an 8-bit character set into to, which
// has room for kJsonByteRoom bytes for each, and returns their length.
unsigned json_escape_bytes(const unsigned char* bytes, unsigned count, char* to);

// Whether text, up to its NUL, is valid UTF-8 (where the build's texts are
// WTF-8, with its lone surrogates): its JSON string as a text then gives its
// bytes back.
bool utf8_text(const char* text);

// The form of the character at *p in a text (not at its NUL): its bytes
// where they are valid UTF-8, else the byte's JSON form, written into form
// (kJsonByteRoom bytes). Sets *piece to the form, moves *p past the
// character and returns the form's length. Where the build's texts are
// WTF-8 (Windows, whose words and paths are its wide units: wtf8.h), a lone
// surrogate's three bytes are one character, whose form is
// json_surrogate_escape's.
unsigned json_text_form(const unsigned char** p, const char** piece, char* form);

// The escape of the lone surrogate whose WTF-8 bytes are at p, "\ud800" for
// U+D800, which a reader of JSON takes for that code unit, written into form
// (kJsonByteRoom bytes); returns its length, or 0 when p holds no lone
// surrogate. A high surrogate's bytes directly before a low one's are none:
// their escapes would be read as one character.
unsigned json_surrogate_escape(const unsigned char* p, char* form);

// Writes text, up to its NUL, as the inside of a JSON string (without its
// quotes), a piece at a time through put(const char*, unsigned): the
// caller's sink, which makes its own room.
template <typename Put>
void json_put_text(const char* text, Put put) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        char form[kJsonByteRoom];
        const char* piece;
        unsigned length = json_text_form(&p, &piece, form);
        put(piece, length);
    }
}

#endif
