// The fields of the text report's lines that are more than a number: the
// words of a count and packed times and dates, each a value of %s that the
// formatter writes straight into the line (format.h).
#ifndef LMREPORT_REPORT_FIELDS_H
#define LMREPORT_REPORT_FIELDS_H

#include <cstdint>

#include "format.h"
#include "records.h"

constexpr unsigned kLineTagSize = 10;

// The words of a count: "no", "just 1" or its digits. While a line tag is
// set the count is right-aligned in five columns.
struct CountWords {
    static constexpr unsigned kMost = 6;
    uint16_t count;
    bool tagged;
    char* put(char* at) const {
        if (tagged) return format_blank_decimal(at, 5, count);
        if (count == 0) {
            __builtin_memcpy(at, "no", 2);
            return at + 2;
        }
        if (count == 1) {
            __builtin_memcpy(at, "just 1", 6);
            return at + 6;
        }
        return put_decimal16(at, count);
    }
};

// "s" after the noun of a count, but for "just 1"; always while tagged.
struct PluralSuffix {
    static constexpr unsigned kMost = 1;
    uint16_t count;
    bool tagged;
    char* put(char* at) const {
        *at = 's';
        return at + (tagged || count != 1 ? 1 : 0);
    }
};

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

// A packed time word as HH:MM.
struct TimeText {
    static constexpr unsigned kMost = 5;
    uint16_t time;
    char* put(char* at) const {
        put_two_digits(at, packed_hour(time));
        at[2] = ':';
        put_two_digits(at + 3, packed_minute(time));
        return at + 5;
    }
};

// A packed date word as MM/DD/YY.
struct DateText {
    static constexpr unsigned kMost = 8;
    uint16_t date;
    char* put(char* at) const {
        put_two_digits(at, packed_month(date));
        at[2] = '/';
        put_two_digits(at + 3, packed_day(date));
        at[5] = '/';
        put_two_digits(at + 6, packed_year(date) % 100);
        return at + 8;
    }
};

// A directory entry's version: major.minor where it has one, else nothing.
// Its fields are read from the entry as they are written, not copied ahead
// of the line, where the compiler would keep them across it on the stack.
struct VersionText {
    static constexpr unsigned kMost = 7;  // 63.1023, the longest the rule gives
    const DirectoryEntry& entry;
    char* put(char* at) const {
        if (!entry.has_version) return at;
        at = put_decimal16(at, entry.version_major);
        *at = '.';
        return put_decimal16(at + 1, entry.version_minor);
    }
};

#endif
