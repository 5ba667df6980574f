// The formatting helpers, the default extension and the tag word rules, as
// tables of inputs and the exact texts they must give.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bytes.h"
#include "memory_platform.h"
#include "report_fields.h"
#include "run.h"

namespace {

// What a field of a line writes.
template <typename Field>
std::string written(const Field& field) {
    char text[32];
    return std::string(text, field.put(text));
}

// Untagged, zero and one are named and the rest printed; tagged, every count
// is five columns and plural.
TEST(CountWords, NamesZeroAndOneUntaggedAndIsFiveColumnsTagged) {
    struct Case {
        const char* tag;
        uint16_t count;
        const char* text;
        const char* suffix;
    };
    const Case cases[] = {
        {"", 0, "no", "s"},
        {"", 1, "just 1", ""},
        {"", 2, "2", "s"},
        {"", 65535, "65535", "s"},
        {"", 100, "100", "s"},
        {"~A        ", 0, "    0", "s"},
        {"~A        ", 1, "    1", "s"},
        {"~A        ", 2, "    2", "s"},
        {"~A        ", 65535, "65535", "s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("tag \"") + c.tag + "\"");
        bool tagged = c.tag[0] != '\0';
        EXPECT_EQ(written(CountWords{c.count, tagged}), c.text) << c.count;
        EXPECT_EQ(written(PluralSuffix{c.count, tagged}), c.suffix) << c.count;
    }
}

TEST(GetText, StopsAtTheFirstNulAndNeverPassesTheField) {
    struct Case {
        const char field[9];  // eight field bytes; the ninth is only the literal's terminator
        const char* text;
    };
    const Case cases[] = {
        {{'A', 'B', 'C', 0, 'X', 'Y', 'Z', 'W'}, "ABC"},
        {{'M', 'A', 'I', 'N', 'S', 'E', 'G', 'S'}, "MAINSEGS"},
        {{0, 'A', 'B', 'C', 'D', 'E', 'F', 'G'}, ""},
        {{'A', 'B', ' ', ' ', 0, 0, 0, 0}, "AB  "},
        {{'\xFF', '\x01', ' ', 0, 0, 0, 0, 0}, "\xFF\x01 "},
    };
    for (const Case& c : cases) {
        char destination[10];
        memset(destination, '#', sizeof destination);
        unsigned length = get_text(destination, reinterpret_cast<const unsigned char*>(c.field), 8);
        EXPECT_EQ(length, strlen(c.text));
        EXPECT_STREQ(destination, c.text);
        EXPECT_EQ(destination[9], '#');  // nothing beyond the field and its terminator
    }
}

// Every field size up to four words with its first NUL at every place (and
// none), the bytes before it of every kind the word test could take for a
// zero: 0x01, 0x80, 0xFF and 0x7F. The field ends its buffer, so that a
// read beyond it is the sanitizer's.
TEST(GetText, FindsTheFirstNulAtEveryPlaceOfEveryFieldSize) {
    const unsigned char before[] = {0x01, 0x80, 0xFF, 0x7F, 'S'};
    for (unsigned size = 0; size <= 32; size++) {
        for (unsigned nul = 0; nul <= size; nul++) {
            for (unsigned char b : before) {
                std::vector<unsigned char> field(size);
                for (unsigned i = 0; i < size; i++) field[i] = i < nul ? b : 0;
                if (nul + 1 < size) field[nul + 1] = b;  // not zero after the first
                char text[34];
                memset(text, '#', sizeof text);
                unsigned length = get_text(text, field.data(), size);
                EXPECT_EQ(length, nul)
                    << "size " << size << ", NUL at " << nul << ", byte " << unsigned(b);
                EXPECT_EQ(std::string(text), std::string(field.begin(), field.begin() + nul));
                EXPECT_EQ(text[size + 1], '#');  // nothing beyond the field and its terminator
            }
        }
    }
}

// A packed time word decodes into its fields as stored, unchecked, and the
// text shows its hours and minutes.
TEST(TimeText, ShowsHoursAndMinutesOfAnyFieldValue) {
    struct Case {
        uint16_t word;
        unsigned hour, minute, second;
        const char* text;
    };
    const Case cases[] = {
        {0x0000, 0, 0, 0, "00:00"},
        {static_cast<uint16_t>((23 << 11) | (59 << 5) | 29), 23, 59, 58, "23:59"},
        {static_cast<uint16_t>((14 << 11) | (5 << 5)), 14, 5, 0, "14:05"},
        {static_cast<uint16_t>((1 << 11) | (1 << 5) | 1), 1, 1, 2, "01:01"},
        {0x001F, 0, 0, 62, "00:00"},
        {0x07E0, 0, 63, 0, "00:63"},
        {0xF800, 31, 0, 0, "31:00"},
        {0xFFFF, 31, 63, 62, "31:63"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        PackedTime time;
        decode_time(c.word, &time);
        EXPECT_EQ(time.hour, c.hour);
        EXPECT_EQ(time.minute, c.minute);
        EXPECT_EQ(time.second, c.second);
        EXPECT_EQ(written(TimeText{time}), c.text);
    }
}

// A packed date word decodes into its fields as stored, unchecked, the year
// from 1980, and the text shows month, day and the year's last two digits.
TEST(DateText, ShowsMonthDayAndTwoDigitYear) {
    struct Case {
        uint16_t word;
        unsigned year, month, day;
        const char* text;
    };
    const Case cases[] = {
        {0x0000, 1980, 0, 0, "00/00/80"},
        {static_cast<uint16_t>((19 << 9) | (12 << 5) | 31), 1999, 12, 31, "12/31/99"},
        {static_cast<uint16_t>((20 << 9) | (1 << 5) | 1), 2000, 1, 1, "01/01/00"},
        {static_cast<uint16_t>((127 << 9) | (6 << 5) | 9), 2107, 6, 9, "06/09/07"},
        {static_cast<uint16_t>((9 << 9) | (15 << 5) | 0), 1989, 15, 0, "15/00/89"},
        {0x01E0, 1980, 15, 0, "15/00/80"},
        {0xFE00, 2107, 0, 0, "00/00/07"},
        {0xFFFF, 2107, 15, 31, "15/31/07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        PackedDate date;
        decode_date(c.word, &date);
        EXPECT_EQ(date.year, c.year);
        EXPECT_EQ(date.month, c.month);
        EXPECT_EQ(date.day, c.day);
        EXPECT_EQ(written(DateText{date}), c.text);
    }
}

bool cannot_drain(FormatSink*) {
    return false;
}

// The fields are written straight into the line, each in its place.
TEST(ReportFields, EachIsWrittenInItsPlaceInTheLine) {
    char line[64];
    FormatSink sink = {line, line + sizeof line, false, cannot_drain, kNamesAsTheyAre};
    format_into<"%s %s %s item%s">(&sink, TimeText{{9, 30, 0}}, DateText{{2024, 2, 29}},
                                   CountWords{7, false}, PluralSuffix{7, false});
    EXPECT_EQ(std::string(line, sink.at), "09:30 02/29/24 7 items");
}

TEST(AddDefaultExtension, AppendsOnlyWhenTheLastComponentHasNoDot) {
    // The DOS and Windows rule ends a component at "\\" and ":" only; POSIX
    // adds "/".
    struct Case {
        const char* name;
        const char* dos_result;
        const char* posix_result;
    };
    const Case cases[] = {
        {"PROG", "PROG.LM", "PROG.LM"},
        {"PROG.EXE", "PROG.EXE", "PROG.EXE"},
        {"PROG.", "PROG.", "PROG."},
        {"A:PROG", "A:PROG.LM", "A:PROG.LM"},
        {"OLD.DIR\\PROG", "OLD.DIR\\PROG.LM", "OLD.DIR\\PROG.LM"},
        {"OLD.DIR/PROG", "OLD.DIR/PROG", "OLD.DIR/PROG.LM"},
        {"./PAYROLL", "./PAYROLL", "./PAYROLL.LM"},
        {"../x/PAYROLL", "../x/PAYROLL", "../x/PAYROLL.LM"},
        {"dir/prog", "dir/prog.LM", "dir/prog.LM"},
        {"a.b/c.d", "a.b/c.d", "a.b/c.d"},
        {"", ".LM", ".LM"},
        {"~tag", "~tag.LM", "~tag.LM"},
    };
    for (const char* separators : {"\\:", "\\:/"}) {
        memory_platform::set_path_separators(separators);
        bool posix = strchr(separators, '/') != nullptr;
        for (const Case& c : cases) {
            char name[64];
            snprintf(name, sizeof name, "%s", c.name);
            EXPECT_EQ(add_default_extension(name, sizeof name, ".LM"), 0);
            EXPECT_STREQ(name, posix ? c.posix_result : c.dos_result) << c.name;
        }
    }
    memory_platform::reset();
}

TEST(AddDefaultExtension, RefusesWhatWouldNotFitAndLeavesTheNameAlone) {
    char name[8] = "ABCD";
    EXPECT_EQ(add_default_extension(name, sizeof name, ".LM"), 0);  // 7 characters and NUL fit
    EXPECT_STREQ(name, "ABCD.LM");
    char longer[8] = "ABCDE";
    EXPECT_EQ(add_default_extension(longer, sizeof longer, ".LM"), -1);
    EXPECT_STREQ(longer, "ABCDE");
}

TEST(TakeLineTag, TheFirstTildeWordAfterTheNameIsTheTag) {
    struct Case {
        std::vector<std::string> words;  // the words after the program name
        const char* tag;
        int count;  // argument count after the tag is taken
    };
    const Case cases[] = {
        {{"FILE"}, "", 2},
        {{"~FILE"}, "", 2},
        {{"FILE", "~"}, "~         ", 2},
        {{"FILE", "~ABCDEFGHIJK"}, "~ABCDEFGH ", 2},
        {{"FILE", "~PAY"}, "~PAY      ", 2},
        {{"FILE", "x", "~PAY"}, "~PAY      ", 3},
        {{"FILE", "~PAY", "x", "y"}, "~PAY      ", 4},
        {{"FILE", "~ONE", "~TWO"}, "~ONE      ", 3},
        {{"~NAME", "~TAG", "x"}, "~TAG      ", 3},
        {{"FILE", "x", "y"}, "", 4},
    };
    for (const Case& c : cases) {
        std::vector<char*> words;
        for (const std::string& w : c.words) words.push_back(const_cast<char*>(w.c_str()));
        char line_tag[kLineTagSize + 1];
        memset(line_tag, '#', sizeof line_tag);
        int count = take_line_tag(static_cast<int>(c.words.size()) + 1, words.data(), line_tag);
        EXPECT_STREQ(line_tag, c.tag) << c.words.back();
        EXPECT_EQ(count, c.count) << c.words.back();
    }
}

}  // namespace
