// The formatter against the C library's: every format the report uses, and
// the flags, widths and values at their edges, give the same bytes through
// lmreport's report channel, on standard output and on its copy on standard
// error, with an output buffer far shorter than a line and with CR LF line
// ends, and in a text; a conversion it does not know is refused.
#include "format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "expected_report.h"
#include "memory_platform.h"
#include "report.h"
#include "text_report.h"

// Some cases combine flags on purpose ("%-05d") or pass formats that are
// not literals, which the compiler's format checks warn of.
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

namespace {

// The ways the channel's output is tested: the native buffer, one shorter
// than many lines, and CR LF line ends.
struct Setting {
    unsigned buffer;
    bool crlf;
};
const Setting kSettings[] = {{65536, false}, {16, false}, {65536, true}};

// The run's output of each test.
ReportOutput output;

// Standard output redirected, so that channel 1 copies every line to
// standard error.
void begin(const Setting& setting) {
    memory_platform::reset();
    memory_platform::new_streams();
    memory_platform::set_output_buffer(setting.buffer);
    memory_platform::set_crlf(setting.crlf);
    report_begin(output);
}

// What the run wrote on each stream.
struct Written {
    std::string first, second;
};

Written end() {
    EXPECT_EQ(report_close(output, 0), 0);
    return {memory_platform::written(1), memory_platform::written(2)};
}

std::string with_line_ends(std::string text, bool crlf) {
    if (!crlf) return text;
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string theirs(const char* format, ...) {
    char text[8192];
    va_list values;
    va_start(values, format);
    vsnprintf(text, sizeof text, format, values);
    va_end(values);
    return text;
}

bool cannot_drain(FormatSink*) {
    return false;
}

#define SAME(format, ...)                                                                   \
    do {                                                                                    \
        std::string want = theirs(format __VA_OPT__(, ) __VA_ARGS__);                       \
        for (const Setting& setting : kSettings) {                                          \
            begin(setting);                                                                 \
            report<format>(output, CHANNEL_ECHO __VA_OPT__(, ) __VA_ARGS__);                \
            Written w = end();                                                              \
            std::string lines = with_line_ends(want, setting.crlf);                         \
            EXPECT_EQ(w.first, lines) << setting.buffer;                                    \
            EXPECT_EQ(w.second, lines) << setting.buffer;                                   \
        }                                                                                   \
        char text[2048];                                                                    \
        FormatSink sink = {text, text + sizeof text, false, cannot_drain, kNamesAsTheyAre}; \
        format_into<format>(&sink __VA_OPT__(, ) __VA_ARGS__);                              \
        EXPECT_EQ(std::string(text, sink.at), want);                                        \
    } while (0)

TEST(Format, EveryReportFormatGivesTheLibrarysBytes) {
    const std::string long_name(700, 'n');  // longer than the short buffer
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
    SAME("%s", "     has call trace tables\n");  // a line end inside a value
    SAME("100%% %d%%\n", INT_MIN);
    SAME("%-5d|%05d|%-05d|%5s|%-5s|%0u|%X\n", -1, -42, 42, "abcdefg", "ab", UINT_MAX, UINT_MAX);
    SAME("%X %X %X %X %u %u %d\n", 0u, 0xAu, 0xABCu, 0x10000u, 9u, 1000000000u, -7);
    SAME("%40d|%-30X|%020u\n", -5, 0xBEEFu, 77u);  // widths beyond the short buffer
    SAME("%lld|%-22lld|%021lld|%lld\n", LLONG_MIN, 12345678901234LL, -9LL, 0LL);
    SAME("%llu|%25llu|%llu\n", ULLONG_MAX, 4294967296ULL, 0ULL);
}

// The settings for the lines whose formats the compiler parses: besides the
// others, a buffer that holds a line's room but few lines, so that the
// lines drain between them and a long value drains inside one.
const Setting kLineSettings[] = {
    {65536, false}, {16, false}, {65536, true}, {256, false}, {256, true}};

// report_record<F> against the C library, with and without a line tag, the
// line written twice so that the second starts where the first left the
// buffer: the first through the channel's steps (standard output not yet
// tested), the second straight into the buffer where no tag is set.
// SAME_LINE_AS takes the library's line made apart, for values it cannot
// take.
#define SAME_LINE_AS(format, line_wanted, ...)                                           \
    do {                                                                                 \
        std::string want = line_wanted;                                                  \
        for (const Setting& setting : kLineSettings) {                                   \
            for (const char* tag : {"", "TAG       "}) {                                 \
                begin(setting);                                                          \
                report_line_tag(output, tag, static_cast<unsigned>(strlen(tag)));        \
                report_record<format>(output, __VA_ARGS__);                              \
                report_record<format>(output, __VA_ARGS__);                              \
                Written w = end();                                                       \
                std::string line = with_line_ends(tag + want, setting.crlf);             \
                EXPECT_EQ(w.first, line + line) << setting.buffer << " '" << tag << "'"; \
                EXPECT_EQ(w.second, "");                                                 \
            }                                                                            \
        }                                                                                \
    } while (0)
#define SAME_LINE(format, ...) SAME_LINE_AS(format, theirs(format.text, __VA_ARGS__), __VA_ARGS__)

TEST(Format, EachRecordsLineGivesTheLibrarysBytes) {
    const std::string long_name(700, 'n');       // longer than the short buffers
    const std::string with_line_end = "AB\nCD";  // a name from a module may hold one
    const std::string seventeen(17, 's'), thirty_two(32, 't'), thirty_three(33, 'u');
    for (int number : {1, 9, 10, 99, 100, 32767, 0, -1, INT_MIN}) {
        SAME_LINE(kCodeSectionLine, number, "MAINSEG", "2048", "s", " (resident)");
    }
    for (const std::string& name :
         {std::string(), std::string("ABCDEFGH"), std::string("ABCDEFGHI"), long_name,
          with_line_end, seventeen, thirty_two, thirty_three}) {
        SAME_LINE(kCodeSectionLine, 2, name.c_str(), name.c_str(), "", name.c_str());
        SAME_LINE(kDirectoryLine, 5, name.c_str(), 1u, 2u, 3u, name.c_str(), "b", name.c_str());
        SAME_LINE(kSymbolLine, 1u, 2u, 3u, 4u, 5u, name.c_str());
    }
    SAME_LINE(kDirectoryLine, -32768, "", 0xABu, 0u, 65535u, "00:00", "00/00/80", "");
    SAME_LINE(kDirectoryLine, 99999, "MODULE", 0x100u, 99999u, 100000u, "12:30", "01/02/90",
              "63.1023");
    SAME_LINE(kDirectoryLine, 123456, "NINECHARS", 0xFFFFFFFFu, 4294967295u, 7u, "a", "b",
              "1234567");
    SAME_LINE(kSymbolLine, 0x00u, 0xFFu, 0xFFFFu, 0x10000u, 0xFFFFFFFFu, "S");
    // Every count of digits in the five columns, and values wider than them.
    SAME_LINE(kDirectoryLine, 100, "M", 1u, 999u, 1000u, "a", "b", "1.2");
    SAME_LINE(kDirectoryLine, 9999, "M", 2u, 10000u, 12345u, "a", "b", "10.99");
    SAME_LINE(kDirectoryLine, 10, "M", 3u, 65536u, 10u, "a", "b", "");
}

// The names of the records as the text report gives them, in arrays of the
// records' sizes: every length each holds, the bytes after the text not NUL
// (the whole array is copied, and only the text may show), and a line end
// in the text that CR LF widens.
TEST(Format, EachRecordsNameGivesTheLibrarysBytesAtEveryLength) {
    char section[9], module[10], symbol[32];
    for (unsigned length = 0; length < sizeof symbol; length++) {
        for (bool line_end : {false, true}) {
            std::string text;
            for (unsigned i = 0; i < length; i++)
                text += line_end && i == 1 ? '\n' : static_cast<char>('A' + i % 26);
            memset(section, '#', sizeof section);
            memset(module, '#', sizeof module);
            memset(symbol, '#', sizeof symbol);
            memcpy(symbol, text.data(), length);
            if (length < sizeof section) {
                memcpy(section, text.data(), length);
                SAME_LINE_AS(kCodeSectionLine,
                             theirs(kCodeSectionLine.text, 2, text.c_str(), "512", "s", ""), 2,
                             name_text(section, length), "512", "s", "");
            }
            if (length < sizeof module) {
                memcpy(module, text.data(), length);
                SAME_LINE_AS(
                    kDirectoryLine,
                    theirs(kDirectoryLine.text, 5, text.c_str(), 1u, 2u, 3u, "a", "b", "c"), 5,
                    name_text(module, length), 1u, 2u, 3u, "a", "b", "c");
            }
            SAME_LINE_AS(kSymbolLine, theirs(kSymbolLine.text, 1u, 2u, 3u, 4u, 5u, text.c_str()),
                         1u, 2u, 3u, 4u, 5u, name_text(symbol, length));
        }
    }
}

// A format with a conversion the formatter does not know does not build:
// the parser that decides it is the one the compiler runs.
TEST(Format, AConversionItDoesNotKnowIsRefused) {
    for (const char* format : {"%ld", "%c", "%x", "%.3s", "%*d", "%lu", "%", "a %", "%-q", "%65d",
                               "%d %ld %s", "%llX"}) {
        EXPECT_FALSE(format_parts::known_format(format)) << format;
    }
    for (const char* format :
         {"", "%s", "100%% %d%%\n", "%-05d", "%64X", "%lld", "%llu", "%02X\n%s"}) {
        EXPECT_TRUE(format_parts::known_format(format)) << format;
    }
    static_assert(format_parts::known_format("%5d %-8s  %02X  %5u %5u   %s %s %6s\n"));
    static_assert(!format_parts::known_format("%5ld"));
}

TEST(Format, AFailedWriteToStandardOutputEndsWithTwenty) {
    begin(kSettings[0]);
    memory_platform::fail_writes(1);
    report<"%s\n">(output, CHANNEL_PLAIN, "text");
    EXPECT_EQ(report_close(output, 0), 20);
    EXPECT_EQ(memory_platform::written(2), expected::error_line(20));
}

TEST(Format, PutDecimalWritesTheDigitsAlone) {
    for (unsigned value : {0u, 9u, 10u, 99u, 100u, 999u, 1000u, 9999u, 10000u, 65535u, 65536u,
                           99999u, 4294967295u}) {
        char text[12];
        *put_decimal(text, value) = '\0';
        EXPECT_EQ(std::string(text), std::to_string(value));
        if (value <= 65535) {
            *put_decimal16(text, value) = '\0';
            EXPECT_EQ(std::string(text), std::to_string(value));
        }
    }
    for (uint64_t value : {uint64_t{0}, uint64_t{4294967295u}, uint64_t{4294967296u},
                           uint64_t{1000000000000000000u}, uint64_t{18446744073709551615u}}) {
        char text[21];
        *put_decimal64(text, value) = '\0';
        EXPECT_EQ(std::string(text), std::to_string(value));
    }
}

}  // namespace
