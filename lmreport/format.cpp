// Formatting helpers for counts, name fields and packed times and dates.
#include "format.h"

#include <cstring>

#include "print_format.h"

char line_tag[kLineTagSize + 1];
char count_buffer[kCountBufferSize];
const char* count_text = "";
const char* plural_suffix = "";
char time_text[6] = "00:00";
char date_text[9] = "00/00/00";

void format_reset() {
    count_buffer[0] = '\0';
    count_text = "";
    plural_suffix = "";
    memcpy(time_text, "00:00", sizeof time_text);
    memcpy(date_text, "00/00/00", sizeof date_text);
}

void count_words(uint16_t count) {
    if (line_tag[0] != '\0') {
        format_text(count_buffer, sizeof count_buffer, "%5u", static_cast<unsigned>(count));
        count_text = count_buffer;
        plural_suffix = "s";
    } else if (count == 0) {
        count_text = "no";
        plural_suffix = "s";
    } else if (count == 1) {
        count_text = "just 1";
        plural_suffix = "";
    } else {
        *put_decimal(count_buffer, count) = '\0';
        count_text = count_buffer;
        plural_suffix = "s";
    }
}

void format_time(uint16_t time) {
    put_two_digits(time_text, packed_hour(time));
    put_two_digits(time_text + 3, packed_minute(time));
}

void format_date(uint16_t date) {
    put_two_digits(date_text, packed_month(date));
    put_two_digits(date_text + 3, packed_day(date));
    put_two_digits(date_text + 6, packed_year(date) % 100);
}
