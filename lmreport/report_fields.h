// The fields of the text report's lines that are more than a number: the
// words of a count, times, dates and versions, each a value of %s that the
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

// A time as HH:MM. Its fields are read from the record as they are
// written, as VersionText's are.
struct TimeText {
    static constexpr unsigned kMost = 5;
    const PackedTime& time;
    char* put(char* at) const {
        put_two_digits(at, time.hour);
        at[2] = ':';
        put_two_digits(at + 3, time.minute);
        return at + 5;
    }
};

// A date as MM/DD/YY, read as TimeText is.
struct DateText {
    static constexpr unsigned kMost = 8;
    const PackedDate& date;
    char* put(char* at) const {
        put_two_digits(at, date.month);
        at[2] = '/';
        put_two_digits(at + 3, date.day);
        at[5] = '/';
        // The year, 1980 to 2107 as decoded, less its hundreds: 80 to 207
        // less 100 at most twice, cheaper than a division.
        uint8_t year = static_cast<uint8_t>(date.year - 1900u);
        if (year >= 100) year -= 100;
        if (year >= 100) year -= 100;
        put_two_digits(at + 6, year);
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
