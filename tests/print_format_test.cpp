// lmreport's formatter against the C library's: every format the report
// uses, and the flags, widths and values at their edges, give the same bytes,
// on both streams when two are given and in a text; a conversion it does not
// know shows as it stands.
#include "print_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Some cases combine flags on purpose ("%-05d"), which the compiler's format
// check warns of.
#pragma GCC diagnostic ignored "-Wformat"

namespace {

// What print_format writes on its first and its second stream.
struct Written {
    std::string first, second;
};

Written ours(const char* format, ...) {
    char *a = nullptr, *b = nullptr;
    size_t na = 0, nb = 0;
    FILE* fa = open_memstream(&a, &na);
    FILE* fb = open_memstream(&b, &nb);
    va_list values;
    va_start(values, format);
    EXPECT_TRUE(print_format(fa, fb, format, values)) << format;
    va_end(values);
    fclose(fa);
    fclose(fb);
    Written w{std::string(a, na), std::string(b, nb)};
    free(a);
    free(b);
    return w;
}

std::string theirs(const char* format, ...) {
    char text[2048];
    va_list values;
    va_start(values, format);
    vsnprintf(text, sizeof text, format, values);
    va_end(values);
    return text;
}

#define SAME(...)                                    \
    do {                                             \
        Written w = ours(__VA_ARGS__);               \
        std::string want = theirs(__VA_ARGS__);      \
        EXPECT_EQ(w.first, want);                    \
        EXPECT_EQ(w.second, want);                   \
        char text[2048];                             \
        format_text(text, sizeof text, __VA_ARGS__); \
        EXPECT_EQ(std::string(text), want);          \
    } while (0)

TEST(PrintFormat, EveryReportFormatGivesTheLibrarysBytes) {
    const std::string long_name(700, 'n');  // longer than one chunk
    SAME("%s %s\n%s\n", "product", "title", "notice");
    SAME("Unable to open input file %s%s\n", long_name.c_str(), ".LM");
    SAME("Error %03d ...\n", 18);
    SAME("Error %03d ...\n", 227);
    SAME("    Code section %2d: %8s - length %s byte%s%s\n", 1, "MAINSEG", "2048", "s",
         " (resident)");
    SAME("    Code section %2d: %8s - length %s byte%s%s\n", 32767, "ABCDEFGHI", "just 1", "", "");
    SAME(" - created by LINKER (V%d.%d) at %s %s\n", -128, 255, "14:05", "06/21/89");
    SAME(" - the version number is %u\n", 65535u);
    SAME(" - attribute flags are 0x%02X\n", 0u);
    SAME(" - attribute flags are 0x%02X\n", 0xFFu);
    SAME("%5d %-8s  %02X  %5u %5u   %s %s %6s\n", -32768, "", 0xABu, 0u, 65535u, "00:00",
         "00/00/80", "");
    SAME("%5d %-8s  %02X  %5u %5u   %s %s %6s\n", 123456, "NINECHARS", 1u, 99999u, 7u, "a", "b",
         "63.1023");
    SAME(" %02X %02X %04X %04X %04X %s\n", 0x01u, 0x02u, 0xFFFFu, 0x2B0u, 0x12345u, "START");
    SAME("%s", "");
    SAME("100%% %d%%\n", INT_MIN);
    SAME("%-5d|%05d|%-05d|%5s|%-5s|%0u|%X\n", -1, -42, 42, "abcdefg", "ab", UINT_MAX, UINT_MAX);
}

TEST(PrintFormat, AConversionItDoesNotKnowShowsAsItStands) {
    for (const char* format : {"%ld", "%c", "%x", "%.3s", "%*d", "%lld", "%", "a %"}) {
        Written w = ours(format);
        EXPECT_EQ(w.first, format);
        EXPECT_EQ(w.second, format);
    }
    // The conversions around it still take their values in order.
    EXPECT_EQ(ours("%d %ld %s", 7, "x").first, "7 %ld x");
}

TEST(PrintFormat, ATextTakesWhatFitsAndIsTerminated) {
    char text[6];
    memset(text, '?', sizeof text);
    format_text(text, sizeof text, "%5u|%s", 12345u, "more");
    EXPECT_EQ(std::string(text), "12345");
    format_text(text, 1, "%d", 99);
    EXPECT_EQ(text[0], '\0');
}

TEST(PrintFormat, AFailedWriteToTheFirstStreamIsReported) {
    FILE* full = fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    setvbuf(full, nullptr, _IONBF, 0);
    auto call = [&](const char* format, ...) {
        va_list values;
        va_start(values, format);
        bool ok = print_format(full, nullptr, format, values);
        va_end(values);
        return ok;
    };
    EXPECT_FALSE(call("%s\n", "text"));
    fclose(full);
}

}  // namespace
