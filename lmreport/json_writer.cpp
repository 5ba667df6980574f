// The streaming JSON writer; see json_writer.h.
#include "json_writer.h"

void JsonWriter::texts(unsigned n, const char* first, const char* second, const char* third,
                       const char* fourth) {
    member_value();
    *at_++ = '"';
    // The room for the longest form of one character and the closing quote.
    constexpr long kCharacterRoom = 8;
    const char* const parts[] = {first, second, third, fourth};
    for (const char* text : parts) {
        json_put_text(text, [this](char c) {
            if (end_ - at_ < kCharacterRoom) {
                commit();
                room(kJsonPieceSize);
            }
            *at_++ = c;
        });
    }
    *at_++ = '"';
    commit();
    room(n);
}

void JsonWriter::put_key(const char* name, unsigned length) {
    member();
    *at_ = '"';
    memcpy(at_ + 1, name, length);
    memcpy(at_ + length + 1, "\": ", 3);
    at_ += length + 4;
}
