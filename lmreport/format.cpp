// Formatting helpers for counts and packed times and dates.
#include "format.h"

#include "print_format.h"

// Turns counts and packed time and date words into text in arrays the caller owns, placing
// separators and terminators by fixed position.
const char* count_words(uint16_t count, bool tagged, char (&buffer)[kCountBufferSize],
                        const char** plural_suffix) {
    *plural_suffix = "s";
    // A tagged count skips the words so that its column keeps one width: 0 gives four blanks and
    // "0".
    if (tagged) {
        format_text(buffer, sizeof buffer, "%5u", static_cast<unsigned>(count));
        return buffer;
    }
    if (count == 0) return "no";
    if (count == 1) {
        *plural_suffix = "";
        return "just 1";
    }
    *put_decimal(buffer, count) = '\0';
    return buffer;
}

void format_time(uint16_t time, char (&text)[6]) {
    put_two_digits(text, packed_hour(time));
    text[2] = ':';
    put_two_digits(text + 3, packed_minute(time));
    text[5] = '\0';
}

void format_date(uint16_t date, char (&text)[9]) {
    put_two_digits(text, packed_month(date));
    text[2] = '/';
    put_two_digits(text + 3, packed_day(date));
    text[5] = '/';
    // The column holds two digits: a stored 45 is 2025 and prints as 25.
    put_two_digits(text + 6, packed_year(date) % 100);
    text[8] = '\0';
}
