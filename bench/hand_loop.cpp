// The streaming hand loop: the benchmark's floor for the work of the report.
// It reads the load module through one 64 KiB window, as lmreport's
// read-ahead does, and writes the report of `d s` (text) or `--json ... d s`
// (the document) in 64 KiB blocks, numbers two digits or one hex pair a step
// from tables, with no test of the module's marks, counts or lengths: what
// is left is the least a program that writes these bytes must do. Its output
// is compared with lmreport's byte for byte before it is timed.
//   hand_loop text|json MODULE
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "banner.h"

namespace {

// The input window: file bytes [window_at, window_at + window_length) are
// held in window; next is the cursor.
constexpr unsigned kWindowSize = 65536;
unsigned char window[kWindowSize + 64];  // slack: a name is copied 32 bytes at a time
int input = -1;
long window_at = 0;
unsigned window_length = 0;
unsigned next = 0;

void refill() {
    unsigned rest = window_length - next;
    memmove(window, window + next, rest);
    window_at += next;
    next = 0;
    window_length = rest;
    ssize_t got = read(input, window + rest, kWindowSize - rest);
    if (got <= 0) exit(1);
    window_length += static_cast<unsigned>(got);
}

// The next n bytes (at most the window's size), taken.
const unsigned char* take(unsigned n) {
    while (window_length - next < n) refill();
    const unsigned char* at = window + next;
    next += n;
    return at;
}

void seek(long offset) {
    if (offset >= window_at && offset <= window_at + static_cast<long>(window_length)) {
        next = static_cast<unsigned>(offset - window_at);
        return;
    }
    if (lseek(input, offset, SEEK_SET) != offset) exit(1);
    window_at = offset;
    window_length = 0;
    next = 0;
}

uint16_t u16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t u32(const unsigned char* p) {
    return u16(p) | (static_cast<uint32_t>(u16(p + 2)) << 16);
}

// Standard output, written in whole 64 KiB blocks; a line may run past the
// block into the slack.
constexpr unsigned kBlock = 65536;
char output[kBlock + 1024];
char* out = output;

void write_all(int fd, const char* bytes, size_t n) {
    while (n > 0) {
        ssize_t put = write(fd, bytes, n);
        if (put <= 0) exit(1);
        bytes += put;
        n -= static_cast<size_t>(put);
    }
}

// After each line: a full block goes out, the rest moves down.
void line_done() {
    if (out - output < static_cast<long>(kBlock)) return;
    write_all(1, output, kBlock);
    size_t rest = static_cast<size_t>(out - output) - kBlock;
    memcpy(output, output + kBlock, rest);
    out = output + rest;
}

void put(const char* text, size_t n) {
    memcpy(out, text, n);
    out += n;
}
template <size_t N>
void put(const char (&text)[N]) {
    put(text, N - 1);
}

char decimal_pairs[200];
char hex_pairs[512];

void make_tables() {
    const char digits[] = "0123456789ABCDEF";
    for (unsigned i = 0; i < 100; i++) {
        decimal_pairs[2 * i] = static_cast<char>('0' + i / 10);
        decimal_pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    for (unsigned i = 0; i < 256; i++) {
        hex_pairs[2 * i] = digits[i >> 4];
        hex_pairs[2 * i + 1] = digits[i & 15];
    }
}

unsigned digit_count(uint32_t v) {
    unsigned n = 1;
    while (v >= 10) {
        v /= 10;
        n++;
    }
    return n;
}

// v in decimal, right-aligned in width (0: as long as it is), '-' before it
// when negative.
void put_number(uint32_t v, unsigned width = 0, bool negative = false) {
    unsigned n = (v < 10 ? 1 : v < 100 ? 2 : v < 1000 ? 3 : v < 10000 ? 4 : digit_count(v));
    unsigned length = n + negative;
    for (; width > length; width--) *out++ = ' ';
    if (negative) *out++ = '-';
    char* q = out + n;
    out = q;
    while (v >= 100) {
        q -= 2;
        memcpy(q, decimal_pairs + 2 * (v % 100), 2);
        v /= 100;
    }
    if (v >= 10) {
        memcpy(q - 2, decimal_pairs + 2 * v, 2);
    } else {
        q[-1] = static_cast<char>('0' + v);
    }
}

void put_signed(int v, unsigned width = 0) {
    put_number(v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v), width, v < 0);
}

void put_pair(unsigned v) {
    memcpy(out, decimal_pairs + 2 * v, 2);
    out += 2;
}
void put_hex(unsigned byte) {
    memcpy(out, hex_pairs + 2 * byte, 2);
    out += 2;
}
void put_hex16(unsigned word) {
    put_hex(word >> 8);
    put_hex(word & 0xFF);
}

// A name field of up to size bytes, to its first NUL.
unsigned name_length(const unsigned char* field, unsigned size) {
    unsigned n = 0;
    while (n < size && field[n] != 0) n++;
    return n;
}

// A name field of size bytes (8 or 9), padded with blanks to 8, right- or
// left-aligned: fixed-size copies, whose bytes past the field's text are
// written over next.
void put_name8(const unsigned char* field, unsigned size, bool left) {
    unsigned n = name_length(field, size);
    if (left) {
        memcpy(out, field, 9);
        memcpy(out + n, "        ", 8);
    } else {
        memcpy(out, "        ", 8);
        memcpy(out + 8 - n, field, 8);
    }
    out += n > 8 ? n : 8;
}

// v in decimal right-aligned in 5 columns, where it fits in them.
void put_number5(uint32_t v) {
    if (v > 99999) {
        put_number(v, 5);
        return;
    }
    memcpy(out, "        ", 8);
    char* q = out + 5;
    out = q;
    while (v >= 100) {
        q -= 2;
        memcpy(q, decimal_pairs + 2 * (v % 100), 2);
        v /= 100;
    }
    if (v >= 10)
        memcpy(q - 2, decimal_pairs + 2 * v, 2);
    else
        q[-1] = static_cast<char>('0' + v);
}

// The count words of the text report: "no ...s", "just 1 ...", "N ...s".
void put_count(unsigned count, const char* noun) {
    if (count == 0) {
        put("no ");
    } else if (count == 1) {
        put("just 1 ");
    } else {
        put_number(count);
        *out++ = ' ';
    }
    put(noun, strlen(noun));
    if (count != 1) *out++ = 's';
}

void put_time(uint16_t time) {
    put_pair(time >> 11);
    *out++ = ':';
    put_pair((time >> 5) & 0x3F);
}
void put_date(uint16_t date) {
    put_pair((date >> 5) & 0x0F);
    *out++ = '/';
    put_pair(date & 0x1F);
    *out++ = '/';
    put_pair((1980 + (date >> 9)) % 100);
}

struct Stamp {
    uint16_t date = 0;
    uint16_t time = 0;
};

Stamp file_stamp() {
    Stamp stamp;
    struct stat status;
    struct tm local;
    if (fstat(input, &status) != 0) return stamp;
    time_t seconds = status.st_mtime;
    if (localtime_r(&seconds, &local) == nullptr) return stamp;
    int year = local.tm_year + 1900;
    if (year < 1980 || year > 2107) return stamp;
    stamp.date =
        static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    stamp.time =
        static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    return stamp;
}

struct Flag {
    unsigned bit;
    const char* name;
    const char* meaning;
};
const Flag kFlags[] = {
    {0x80, "undefined_0x80", "?? 0x80 bit shouldn't be set"},
    {0x40, "call_trace_tables", "has call trace tables"},
    {0x20, "data_section_segment_fixups", "has data section segment fixups"},
    {0x10, "undefined_0x10", "?? 0x10 bit shouldn't be set"},
    {0x08, "undefined_0x08", "?? 0x08 bit shouldn't be set"},
    {0x04, "data_section_non_swappable", "data section is non-swappable"},
    {0x02, "system_load_module", "is a system load module"},
    {0x01, "main_load_module", "is the main load module"},
};
constexpr uint32_t kResident = 0x80000000u;
constexpr uint32_t kNoCache = 0x40000000u;

void put_version(uint16_t word) {
    put_signed(static_cast<int16_t>(word) >> 8);
    *out++ = '.';
    put_number(word & 0xFF);
}

void text_report(const char* name) {
    const auto& banner = kBanner.text;
    put(banner);
    // The banner's copy on standard error, where standard output is not a
    // device.
    struct stat status;
    if (fstat(1, &status) == 0 && !S_ISCHR(status.st_mode)) write_all(2, banner, sizeof banner - 1);
    Stamp stamp = file_stamp();
    put("\nFile ");
    put(name, strlen(name));
    put(" last modified at ");
    put_time(stamp.time);
    *out++ = ' ';
    put_date(stamp.date);
    put("\n\n");

    const unsigned char* h = take(64);
    uint16_t format = u16(h + 2);
    unsigned flags = h[7];
    int sections = static_cast<int16_t>(u16(h + 0x18));
    uint32_t directory = u32(h + 0x28);
    uint32_t symbols = u32(h + 0x2C);
    put("Load Module: ");
    put(reinterpret_cast<const char*>(h + 8), name_length(h + 8, 8));
    put("\n\n - created by LINKER (V");
    put_version(u16(h + 4));
    put(") at ");
    put_time(u16(h + 0x12));
    *out++ = ' ';
    put_date(u16(h + 0x14));
    put("\n - this is a format ");
    put_version(format);
    put(" load module");
    if (format != 0x010B) put(" (NOT THE LATEST VERSION)");
    *out++ = '\n';
    if (u16(h + 0x10) != 0) {
        put(" - the version number is ");
        put_number(u16(h + 0x10));
        *out++ = '\n';
    }
    put(" - data segment size is ");
    put_count(u16(h + 0x1A), "byte");
    put("\n - the data segment has ");
    put_count(u16(h + 0x1E), "initialized data pointer");
    put("\n - attribute flags are 0x");
    put_hex(flags);
    *out++ = '\n';
    for (const Flag& flag : kFlags) {
        if (!(flags & flag.bit)) continue;
        put("     ");
        put(flag.meaning, strlen(flag.meaning));
        *out++ = '\n';
    }
    put(" - The load module contains ");
    put_count(static_cast<uint16_t>(sections), "code section");
    put(":\n");
    line_done();

    for (int i = 0; i < sections; i++) {
        const unsigned char* e = take(32);
        put("    Code section ");
        put_signed(i + 1, 2);
        put(": ");
        put_name8(e, 8, false);
        put(" - length ");
        put_count(u16(e + 0x0C), "byte");
        uint32_t placement = u32(e + 8);
        if ((placement & kResident) && (placement & kNoCache))
            put(" (resident nocache)");
        else if (placement & kResident)
            put(" (resident)");
        else if (placement & kNoCache)
            put(" (nocache)");
        *out++ = '\n';
        line_done();
    }

    put("\f\n\n");
    if (directory == 0) {
        put("** no object module directory in load module **\n");
    } else {
        seek(directory);
        int count = static_cast<int16_t>(u16(take(4) + 2));
        for (int i = 0; i < count; i++) {
            if (i % 60 == 0) put(" sect mod-name  fl  c-len d-len   mod-time-stamp    ver\n");
            const unsigned char* e = take(30);
            int16_t sect = static_cast<int16_t>(u16(e));
            if (sect >= 0)
                put_number5(static_cast<uint16_t>(sect));
            else
                put_signed(sect, 5);
            *out++ = ' ';
            put_name8(e + 2, 9, true);
            put("  ");
            put_hex(e[11]);
            put("  ");
            put_number5(u16(e + 14));
            *out++ = ' ';
            put_number5(u16(e + 18));
            put("   ");
            put_time(u16(e + 22));
            *out++ = ' ';
            put_date(u16(e + 24));
            *out++ = ' ';
            uint16_t ver = u16(e + 20);
            if (ver > 1000) {
                unsigned major = ver >> 10, minor = ver & 0x3FF;
                unsigned width = digit_count(major) + 1 + digit_count(minor);
                for (; width < 6; width++) *out++ = ' ';
                put_number(major);
                *out++ = '.';
                put_number(minor);
            } else {
                put("      ");
            }
            *out++ = '\n';
            line_done();
        }
    }
    line_done();

    put("\f\n\n");
    if (symbols == 0) {
        put("** no symbol table in load module **\n");
    } else {
        seek(symbols);
        const unsigned char* head = take(6);
        int count = static_cast<int16_t>(u16(head + 2));
        seek(window_at + next + 2L * u16(head + 4));
        unsigned length = *take(1);
        for (int i = 0; i < count; i++) {
            while (length == 0) length = *take(1);
            if (i % 60 == 0) put(" fl iC sect offs ownx symbol-name\n");
            const unsigned char* r = take(length + 9);
            *out++ = ' ';
            put_hex(r[7]);
            *out++ = ' ';
            put_hex(r[0]);
            *out++ = ' ';
            put_hex16(u16(r + 3));
            *out++ = ' ';
            put_hex16(u16(r + 5));
            *out++ = ' ';
            put_hex16(u16(r + 1));
            *out++ = ' ';
            memcpy(out, r + 8, 32);
            out += length;
            *out++ = '\n';
            length = r[8 + length];
            line_done();
        }
    }
}

// A module string of the document, to its first NUL, without escapes.
void put_string(const unsigned char* bytes, unsigned size) {
    *out++ = '"';
    put(reinterpret_cast<const char*>(bytes), name_length(bytes, size));
    *out++ = '"';
}

void put_json_version(uint16_t word) {
    put("{\"major\": ");
    put_signed(static_cast<int16_t>(word) >> 8);
    put(", \"minor\": ");
    put_number(word & 0xFF);
    *out++ = '}';
}
void put_time_fields(uint16_t time) {
    put("\"hour\": ");
    put_number(time >> 11);
    put(", \"minute\": ");
    put_number((time >> 5) & 0x3F);
    put(", \"second\": ");
    put_number((time & 0x1F) * 2);
}
void put_date_fields(uint16_t date) {
    put("\"year\": ");
    put_number(1980 + (date >> 9));
    put(", \"month\": ");
    put_number((date >> 5) & 0x0F);
    put(", \"day\": ");
    put_number(date & 0x1F);
}

void json_report(const char* name) {
    put("{\n  \"program\": \"lmreport\",\n  \"version\": \"" LMREPORT_VERSION
        "\",\n  \"file\": \"");
    put(name, strlen(name));
    put("\",\n  \"last_modified\": {");
    Stamp stamp = file_stamp();
    if (stamp.date == 0 && stamp.time == 0) {
        put("\"year\": 0, \"month\": 0, \"day\": 0, \"hour\": 0, \"minute\": 0, \"second\": 0");
    } else {
        put_date_fields(stamp.date);
        put(", ");
        put_time_fields(stamp.time);
    }
    put("},\n  \"header\": {\n    \"module_name\": ");
    const unsigned char* h = take(64);
    put_string(h + 8, 8);
    put(",\n    \"linker_version\": ");
    put_json_version(u16(h + 4));
    put(",\n    \"format_version\": ");
    put_json_version(u16(h + 2));
    if (u16(h + 2) == 0x010B)
        put(",\n    \"latest_format\": true");
    else
        put(",\n    \"latest_format\": false");
    put(",\n    \"link_time\": {");
    put_time_fields(u16(h + 0x12));
    put("},\n    \"link_date\": {");
    put_date_fields(u16(h + 0x14));
    put("},\n    \"version_number\": ");
    put_number(u16(h + 0x10));
    put(",\n    \"data_segment_size\": ");
    put_number(u16(h + 0x1A));
    put(",\n    \"init_pointer_count\": ");
    put_number(u16(h + 0x1E));
    put(",\n    \"attribute_flags\": ");
    put_number(h[7]);
    put(",\n    \"attribute_flag_names\": [");
    const char* comma = "\"";
    for (const Flag& flag : kFlags) {
        if (!(h[7] & flag.bit)) continue;
        put(comma, strlen(comma));
        put(flag.name, strlen(flag.name));
        *out++ = '"';
        comma = ", \"";
    }
    int16_t sections = static_cast<int16_t>(u16(h + 0x18));
    uint32_t directory = u32(h + 0x28);
    uint32_t symbols = u32(h + 0x2C);
    put("],\n    \"code_section_count\": ");
    put_number(static_cast<uint16_t>(sections));
    put(",\n    \"code_sections_listed\": ");
    put_number(sections > 0 ? static_cast<uint32_t>(sections) : 0);
    put(",\n    \"directory_offset\": ");
    put_number(directory);
    put(",\n    \"symbol_table_offset\": ");
    put_number(symbols);
    put("\n  },\n  \"code_sections\": [");
    line_done();

    for (int i = 0; i < sections; i++) {
        const unsigned char* e = take(32);
        if (i != 0) *out++ = ',';
        put("\n    {\"number\": ");
        put_number(static_cast<uint32_t>(i + 1));
        put(", \"section_name\": ");
        put_string(e, 8);
        put(", \"section_length\": ");
        put_number(u16(e + 0x0C));
        uint32_t placement = u32(e + 8);
        if (placement & kResident)
            put(", \"resident\": true");
        else
            put(", \"resident\": false");
        if (placement & kNoCache)
            put(", \"nocache\": true}");
        else
            put(", \"nocache\": false}");
        line_done();
    }
    put("\n  ]");

    if (directory == 0) {
        put(",\n  \"directory\": null");
    } else {
        put(",\n  \"directory\": [");
        seek(directory);
        int count = static_cast<int16_t>(u16(take(4) + 2));
        for (int i = 0; i < count; i++) {
            const unsigned char* e = take(30);
            if (i != 0) *out++ = ',';
            put("\n    {\"sect\": ");
            put_signed(static_cast<int16_t>(u16(e)));
            put(", \"mod_name\": ");
            put_string(e + 2, 9);
            put(", \"fl\": ");
            put_number(e[11]);
            put(", \"c_len\": ");
            put_number(u16(e + 14));
            put(", \"d_len\": ");
            put_number(u16(e + 18));
            put(", \"mod_time\": {");
            put_time_fields(u16(e + 22));
            put("}, \"mod_date\": {");
            put_date_fields(u16(e + 24));
            uint16_t ver = u16(e + 20);
            if (ver > 1000) {
                put("}, \"ver\": {\"major\": ");
                put_number(ver >> 10);
                put(", \"minor\": ");
                put_number(ver & 0x3FF);
                put("}}");
            } else {
                put("}, \"ver\": null}");
            }
            line_done();
        }
        put("\n  ]");
    }
    line_done();

    if (symbols == 0) {
        put(",\n  \"symbols\": null");
    } else {
        put(",\n  \"symbols\": [");
        seek(symbols);
        const unsigned char* head = take(6);
        int count = static_cast<int16_t>(u16(head + 2));
        seek(window_at + next + 2L * u16(head + 4));
        unsigned length = *take(1);
        for (int i = 0; i < count; i++) {
            while (length == 0) length = *take(1);
            const unsigned char* r = take(length + 9);
            if (i != 0) *out++ = ',';
            put("\n    {\"fl\": ");
            put_number(r[7]);
            put(", \"iC\": ");
            put_number(r[0]);
            put(", \"sect\": ");
            put_number(u16(r + 3));
            put(", \"offs\": ");
            put_number(u16(r + 5));
            put(", \"ownx\": ");
            put_number(u16(r + 1));
            put(", \"symbol_name\": \"");
            memcpy(out, r + 8, 32);
            out += length;
            put("\"}");
            length = r[8 + length];
            line_done();
        }
        put("\n  ]");
    }
    put(",\n  \"error\": null,\n  \"status\": 0\n}\n");
}

}  // namespace

int main(int argc, char** argv) {
    bool json = argc == 3 && strcmp(argv[1], "json") == 0;
    if (argc != 3 || (!json && strcmp(argv[1], "text") != 0)) {
        fprintf(stderr, "usage: hand_loop text|json MODULE\n");
        return 2;
    }
    input = open(argv[2], O_RDONLY);
    if (input < 0) return 1;
    make_tables();
    if (json)
        json_report(argv[2]);
    else
        text_report(argv[2]);
    write_all(1, output, static_cast<size_t>(out - output));
    return 0;
}
