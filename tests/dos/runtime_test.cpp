// The DOS runtime against the host's C library: this program is built for
// both, and the two must print the same bytes (but for DOS's CR LF). It runs
// the words of the command line, the formatter and the output streams of
// common/ on each system's handles, written out a small buffer at a time, the
// string functions, and 64-bit division, remainder and shifts, whose helpers
// the runtime supplies.
#include <cstdint>
#include <cstring>

#include "output.h"

namespace {

// Read through volatile, so that the compiler folds nothing and the helpers
// run.
volatile uint64_t unsigned_values[] = {
    0u, 1u, 9u, 10u, 65535u, 4294967295u, 4294967296u, 1234567890123456789u, UINT64_MAX};
volatile uint64_t divisors[] = {
    1u, 3u, 10u, 65536u, 4294967295u, 4294967296u, 1000000007u, 1234567890123456789u, UINT64_MAX};
volatile int64_t signed_values[] = {0,           1,         -1,           7, -7, 4294967296,
                                    -4294967296, INT64_MAX, INT64_MIN + 1};
volatile int64_t signed_divisors[] = {1, -1, 2, -3, 10, 4294967297, -4294967297};
volatile int shift_counts[] = {0, 1, 7, 31, 32, 33, 48, 63};

// Standard output and standard error, each in a buffer small enough that
// the output is written out many times, line ends at its edge among them.
OutputStream out;
OutputStream err;
char out_buffer[128];
char err_buffer[32];

template <Format F, typename... Values>
void print(Values... values) {
    output_print<F>(&out, values...);
}

void conversions() {
    print<"%5d|%-8s|%02X|%04X|%03d|%2d|%5u|%6s|%u.%u|%s|%8s|\n">(
        -1, "MOD", 10u, 0x2B0u, 18, 7, 65535u, "1.17", 63u, 1023u, "", "ABCDEFGHI");
    print<"%d %d %u %X %d %lld %lld|%05d|%-5d|%%\n">(-32768, 32767, 0u, 0xFFFFu, -2147483647 - 1,
                                                     static_cast<long long>(INT64_MIN),
                                                     static_cast<long long>(INT64_MAX), -42, 42);
    const char text[] = "a text put whole\nits line ends the stream's\n";
    format_put_text(&out.sink, text, sizeof text - 1);
    print<"[%s]\n">("a value\nwith a line end");
}

void strings() {
    char text[32] = "OLD.DIR\\PROG.LM";
    print<"%u %s %s %d %d %d\n">(static_cast<unsigned>(strlen(text)), strrchr(text, '\\'),
                                 strchr(text, '.'), strrchr(text, '/') == nullptr ? 1 : 0,
                                 strncmp("abc", "abd", 2) == 0 ? 1 : 0,
                                 strncmp("abc", "abd", 3) < 0 ? 1 : 0);
    memmove(text + 2, text, 8);
    print<"%s %d\n">(static_cast<const char*>(text), memcmp("\x01", "\xFF", 1) < 0 ? 1 : 0);
    char copy[32];
    strcpy(copy, text);
    memset(copy, '*', 3);
    print<"%s %d\n">(static_cast<const char*>(copy), strcmp(copy, text) != 0 ? 1 : 0);
    // Forward and empty copies and fills, and the lengths of 0 and 31 bytes.
    memmove(copy, copy + 3, 6);
    memcpy(copy + 6, "0123456789", 11);
    const size_t none = strlen("");
    memset(copy + 16, '-', none);
    memcpy(copy, text, none);
    char longest[32];
    memset(longest, 'L', 31);
    longest[31] = '\0';
    print<"%s %u %u\n">(static_cast<const char*>(copy), static_cast<unsigned>(none),
                        static_cast<unsigned>(strlen(longest)));
}

void arithmetic() {
    for (uint64_t v : unsigned_values)
        for (uint64_t d : divisors)
            print<"%llu / %llu = %llu r %llu\n">(
                static_cast<unsigned long long>(v), static_cast<unsigned long long>(d),
                static_cast<unsigned long long>(v / d), static_cast<unsigned long long>(v % d));
    for (int64_t v : signed_values)
        for (int64_t d : signed_divisors)
            print<"%lld / %lld = %lld r %lld\n">(
                static_cast<long long>(v), static_cast<long long>(d), static_cast<long long>(v / d),
                static_cast<long long>(v % d));
    for (int s : shift_counts) {
        uint64_t u = unsigned_values[7];
        int64_t i = signed_values[8];
        print<"%d: %llu %llu %lld\n">(s, static_cast<unsigned long long>(u << s),
                                      static_cast<unsigned long long>(u >> s),
                                      static_cast<long long>(i >> s));
    }
}

}  // namespace

int main(int argc, char** argv) {
    output_start(&out, output_system(), kStandardOutput, out_buffer, sizeof out_buffer);
    output_start(&err, output_system(), kStandardError, err_buffer, sizeof err_buffer);
    for (int i = 1; i < argc; i++) print<"[%s]\n">(static_cast<const char*>(argv[i]));
    conversions();
    strings();
    arithmetic();
    output_print<"to standard error, past its buffer's end\n">(&err);
    output_close(&out);
    output_close(&err);
    return 3;
}
