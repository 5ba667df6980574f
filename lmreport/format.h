// Formatting helpers for counts and packed times and dates: each writes its
// text into the caller's buffer.
#ifndef LMREPORT_FORMAT_H
#define LMREPORT_FORMAT_H

#include <cstdint>

constexpr unsigned kLineTagSize = 10;
// The count's digits: at most five ("65535", or "%5u" while tagged) and the
// terminator.
constexpr unsigned kCountBufferSize = 6;

// The words of a count: "no", "just 1" or its digits, and "s" or "" after
// the noun. While a line tag is set the count is right-aligned in five
// columns and always takes "s". Returns the count's text, which is either
// a constant or buffer.
const char* count_words(uint16_t count, bool tagged, char (&buffer)[kCountBufferSize],
                        const char** plural_suffix);

// The fields of a packed time word (hour in bits 15..11, minute in 10..5,
// seconds halved in 4..0) and of a packed date word (years from 1980 in
// 15..9, month in 8..5, day in 4..0), as stored, not checked.
inline unsigned packed_hour(uint16_t time) {
    return time >> 11;
}
inline unsigned packed_minute(uint16_t time) {
    return (time >> 5) & 0x3Fu;
}
inline unsigned packed_second(uint16_t time) {
    return (time & 0x1Fu) * 2u;
}
inline unsigned packed_year(uint16_t date) {
    return 1980u + (date >> 9);
}
inline unsigned packed_month(uint16_t date) {
    return (date >> 5) & 0x0Fu;
}
inline unsigned packed_day(uint16_t date) {
    return date & 0x1Fu;
}

// A packed time word as HH:MM, a packed date word as MM/DD/YY, terminated.
void format_time(uint16_t time, char (&text)[6]);
void format_date(uint16_t date, char (&text)[9]);

#endif
