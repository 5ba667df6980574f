// The DOS runtime against the host's C library: this program is built for
// both, and the two must print the same bytes (but for DOS's CR LF). It runs
// the words of the command line, the conversions the programs' formats use,
// the string functions, and 64-bit division, remainder and shifts, whose
// helpers the runtime supplies.
#include <cstdint>
#include <cstdio>
#include <cstring>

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
volatile size_t buffer_room = 8;

void conversions() {
    fprintf(stdout, "%5d|%-8s|%02X|%04X|%03d|%2d|%5u|%6s|%u.%u|%s|%8s|\n", -1, "MOD", 10, 0x2B0, 18,
            7, 65535u, "1.17", 63u, 1023u, "", "ABCDEFGHI");
    fprintf(stdout, "%d %d %u %X %ld %lld %lld|%05d|%-5d|%%\n", -32768, 32767, 0u, 0xFFFFu,
            -2147483647L - 1, static_cast<long long>(INT64_MIN), static_cast<long long>(INT64_MAX),
            -42, 42);
    char buffer[8];
    int n = snprintf(buffer, sizeof buffer, "%5u", 42u);
    fprintf(stdout, "[%s] %d\n", buffer, n);
    // A room and words the compiler cannot see, for it would warn of the
    // truncation that is tested here.
    size_t room = buffer_room;
    const char* volatile first = "truncated";
    const char* volatile second = "text";
    n = snprintf(buffer, room, "%s-%s", first, second);
    fprintf(stdout, "[%s] %d\n", buffer, n);
    fputs("fputs line\n", stdout);
    fprintf(stdout, "%u\n", static_cast<unsigned>(fwrite("fwrite\nbytes\n", 1, 13, stdout)));
}

void strings() {
    char text[32] = "OLD.DIR\\PROG.LM";
    fprintf(stdout, "%u %s %s %d %d %d\n", static_cast<unsigned>(strlen(text)), strrchr(text, '\\'),
            strchr(text, '.'), strrchr(text, '/') == nullptr, strncmp("abc", "abd", 2) == 0,
            strncmp("abc", "abd", 3) < 0);
    memmove(text + 2, text, 8);
    fprintf(stdout, "%s %d\n", text, memcmp("\x01", "\xFF", 1) < 0);
    char copy[32];
    strcpy(copy, text);
    memset(copy, '*', 3);
    fprintf(stdout, "%s %d\n", copy, strcmp(copy, text) != 0);
}

void arithmetic() {
    for (uint64_t v : unsigned_values)
        for (uint64_t d : divisors)
            fprintf(stdout, "%llu / %llu = %llu r %llu\n", static_cast<unsigned long long>(v),
                    static_cast<unsigned long long>(d), static_cast<unsigned long long>(v / d),
                    static_cast<unsigned long long>(v % d));
    for (int64_t v : signed_values)
        for (int64_t d : signed_divisors)
            fprintf(stdout, "%lld / %lld = %lld r %lld\n", static_cast<long long>(v),
                    static_cast<long long>(d), static_cast<long long>(v / d),
                    static_cast<long long>(v % d));
    for (int s : shift_counts) {
        uint64_t u = unsigned_values[7];
        int64_t i = signed_values[8];
        fprintf(stdout, "%d: %llu %llu %lld\n", s, static_cast<unsigned long long>(u << s),
                static_cast<unsigned long long>(u >> s), static_cast<long long>(i >> s));
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; i++) fprintf(stdout, "[%s]\n", argv[i]);
    conversions();
    strings();
    arithmetic();
    fprintf(stderr, "to standard error\n");
    return 3;
}
