// Formatting helpers: each leaves its text in one shared static place, which
// the caller prints before it calls the same helper again.
#ifndef LMREPORT_FORMAT_H
#define LMREPORT_FORMAT_H

#include <cstdint>

constexpr unsigned kLineTagSize = 10;
// The count's digits: at most five ("65535", or "%5u" while tagged) and the
// terminator.
constexpr unsigned kCountBufferSize = 6;

// Ten characters from the tag word, blank-filled, or empty when none was
// given. The run driver sets it; the channel prints it and count_words reads it.
extern char line_tag[kLineTagSize + 1];

extern char count_buffer[kCountBufferSize];
extern const char* count_text;     // the count: digits, "no" or "just 1"
extern const char* plural_suffix;  // "s" or ""
extern char time_text[6];          // HH:MM
extern char date_text[9];          // MM/DD/YY

// Puts the shared places back to their start values, for a fresh run.
void format_reset();

// Sets count_text and plural_suffix for the count. While a line tag is set the
// count is right-aligned in five columns and always takes "s".
void count_words(uint16_t count);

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

// Packed time word to time_text, packed date word to date_text.
void format_time(uint16_t time);
void format_date(uint16_t date);

#endif
