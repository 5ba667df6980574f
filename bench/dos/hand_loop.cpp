// HANDLOOP.COM, the 16-bit streaming hand loop of the DOS benchmark: the
// text report of `d s` as LMREPORT.COM writes it (CR LF line ends), read
// through a 16 KiB window as LMREPORT.COM's read-ahead reads, written in
// 16 KiB blocks, numbers two digits or one hex pair a step from tables, with
// no test of the module's marks, counts or lengths, and copies of known
// sizes inline (the DOS build's memcpy is a call): the least a DOS program
// that writes these bytes must do. bench/dos_run.sh compares its output with
// LMREPORT.COM's before it shows a figure.
//   HANDLOOP FILE
#include <cstdint>
#include <cstring>

#include "dos.h"

namespace {

uint16_t input = 0;

// The input window: file bytes [window_at, window_at + window_length) are
// held in window; next is the cursor.
constexpr unsigned kWindowSize = 16384;
unsigned char window[kWindowSize + 64];  // slack: a name is copied 32 bytes at a time
uint32_t window_at = 0;
unsigned window_length = 0;
unsigned next = 0;

void refill() {
    unsigned rest = window_length - next;
    memmove(window, window + next, rest);
    window_at += next;
    next = 0;
    window_length = rest;
    DosRegisters r = {};
    r.ax = 0x3F00;
    r.bx = input;
    r.cx = static_cast<uint16_t>(kWindowSize - rest);
    r.dx = dos_offset(window + rest);
    dos_call(&r);
    if (r.carry || r.ax == 0) dos_exit(1);
    window_length += r.ax;
}

// The next n bytes (at most the window's size), taken.
const unsigned char* take(unsigned n) {
    while (window_length - next < n) refill();
    const unsigned char* at = window + next;
    next += n;
    return at;
}

void seek(uint32_t offset) {
    if (offset >= window_at && offset <= window_at + window_length) {
        next = static_cast<unsigned>(offset - window_at);
        return;
    }
    DosRegisters r = {};
    r.ax = 0x4200;
    r.bx = input;
    r.cx = static_cast<uint16_t>(offset >> 16);
    r.dx = static_cast<uint16_t>(offset);
    dos_call(&r);
    if (r.carry) dos_exit(1);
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

// Standard output, written in whole 16 KiB blocks; a line may run past the
// block into the slack.
constexpr unsigned kBlock = 16384;
char output[kBlock + 512];
char* out = output;

void write_all(uint16_t handle, const char* bytes, unsigned n) {
    DosRegisters r = {};
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = static_cast<uint16_t>(n);
    r.dx = dos_offset(bytes);
    dos_call(&r);
    if (r.carry || r.ax != n) dos_exit(1);
}

// After each line: a full block goes out, the rest moves down.
void line_done() {
    if (static_cast<unsigned>(out - output) < kBlock) return;
    write_all(1, output, kBlock);
    unsigned rest = static_cast<unsigned>(out - output) - kBlock;
    __builtin_memcpy(output, output + kBlock, rest);
    out = output + rest;
}

void put(const char* text, unsigned n) {
    __builtin_memcpy(out, text, n);
    out += n;
}
template <unsigned N>
void put(const char (&text)[N]) {
    put(text, N - 1);
}
void eol() {
    out[0] = '\r';
    out[1] = '\n';
    out += 2;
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
// when negative. Values below 65536 are divided in 16 bits.
void put_number(uint32_t v, unsigned width = 0, bool negative = false) {
    unsigned n = (v < 10 ? 1 : v < 100 ? 2 : v < 1000 ? 3 : v < 10000 ? 4 : digit_count(v));
    unsigned length = n + negative;
    for (; width > length; width--) *out++ = ' ';
    if (negative) *out++ = '-';
    char* q = out + n;
    out = q;
    while (v > 0xFFFF) {
        q -= 2;
        __builtin_memcpy(q, decimal_pairs + 2 * (v % 100), 2);
        v /= 100;
    }
    unsigned w = static_cast<unsigned>(v);
    while (w >= 100) {
        q -= 2;
        __builtin_memcpy(q, decimal_pairs + 2 * (w % 100), 2);
        w /= 100;
    }
    if (w >= 10) {
        __builtin_memcpy(q - 2, decimal_pairs + 2 * w, 2);
    } else {
        q[-1] = static_cast<char>('0' + w);
    }
}

void put_signed(int v, unsigned width = 0) {
    put_number(v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v), width, v < 0);
}

void put_pair(unsigned v) {
    __builtin_memcpy(out, decimal_pairs + 2 * v, 2);
    out += 2;
}
void put_hex(unsigned byte) {
    __builtin_memcpy(out, hex_pairs + 2 * byte, 2);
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
// left-aligned.
void put_name8(const unsigned char* field, unsigned size, bool left) {
    unsigned n = name_length(field, size);
    if (left) {
        __builtin_memcpy(out, field, 9);
        __builtin_memcpy(out + n, "        ", 8);
    } else {
        __builtin_memcpy(out, "        ", 8);
        __builtin_memcpy(out + 8 - n, field, 8);
    }
    out += n > 8 ? n : 8;
}

// v in decimal right-aligned in 5 columns.
void put_number5(unsigned v) {
    __builtin_memcpy(out, "        ", 8);
    char* q = out + 5;
    out = q;
    while (v >= 100) {
        q -= 2;
        __builtin_memcpy(q, decimal_pairs + 2 * (v % 100), 2);
        v /= 100;
    }
    if (v >= 10)
        __builtin_memcpy(q - 2, decimal_pairs + 2 * v, 2);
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

struct Flag {
    unsigned bit;
    const char* meaning;
};
const Flag kFlags[] = {
    {0x80, "?? 0x80 bit shouldn't be set"},    {0x40, "has call trace tables"},
    {0x20, "has data section segment fixups"}, {0x10, "?? 0x10 bit shouldn't be set"},
    {0x08, "?? 0x08 bit shouldn't be set"},    {0x04, "data section is non-swappable"},
    {0x02, "is a system load module"},         {0x01, "is the main load module"},
};
constexpr uint32_t kResident = 0x80000000u;
constexpr uint32_t kNoCache = 0x40000000u;

void put_version(uint16_t word) {
    put_signed(static_cast<int16_t>(word) >> 8);
    *out++ = '.';
    put_number(word & 0xFF);
}

void text_report(const char* name) {
    const char banner[] =
        "Vantorix(TM) for the PC-DOS(R) Environment Load Module Information, Version 1.17\r\n"
        "Free software under the MIT License; it comes with no warranty.\r\n";
    put(banner);
    // The banner's copy on standard error, where standard output is not a
    // character device.
    DosRegisters r = {};
    r.ax = 0x4400;
    r.bx = 1;
    dos_call(&r);
    if (!r.carry && !(r.dx & 0x80)) write_all(2, banner, sizeof banner - 1);
    r = {};
    r.ax = 0x5700;
    r.bx = input;
    dos_call(&r);
    uint16_t stamp_time = r.carry ? 0 : r.cx;
    uint16_t stamp_date = r.carry ? 0 : r.dx;
    put("\r\nFile ");
    put(name, strlen(name));
    put(" last modified at ");
    put_time(stamp_time);
    *out++ = ' ';
    put_date(stamp_date);
    put("\r\n\r\n");

    const unsigned char* h = take(64);
    uint16_t format = u16(h + 2);
    unsigned flags = h[7];
    int sections = static_cast<int16_t>(u16(h + 0x18));
    uint32_t directory = u32(h + 0x28);
    uint32_t symbols = u32(h + 0x2C);
    put("Load Module: ");
    put(reinterpret_cast<const char*>(h + 8), name_length(h + 8, 8));
    put("\r\n\r\n - created by LINKER (V");
    put_version(u16(h + 4));
    put(") at ");
    put_time(u16(h + 0x12));
    *out++ = ' ';
    put_date(u16(h + 0x14));
    put("\r\n - this is a format ");
    put_version(format);
    put(" load module");
    if (format != 0x010B) put(" (NOT THE LATEST VERSION)");
    eol();
    if (u16(h + 0x10) != 0) {
        put(" - the version number is ");
        put_number(u16(h + 0x10));
        eol();
    }
    put(" - data segment size is ");
    put_count(u16(h + 0x1A), "byte");
    put("\r\n - the data segment has ");
    put_count(u16(h + 0x1E), "initialized data pointer");
    put("\r\n - attribute flags are 0x");
    put_hex(flags);
    eol();
    for (const Flag& flag : kFlags) {
        if (!(flags & flag.bit)) continue;
        put("     ");
        put(flag.meaning, strlen(flag.meaning));
        eol();
    }
    put(" - The load module contains ");
    put_count(static_cast<uint16_t>(sections), "code section");
    put(":\r\n");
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
        eol();
        line_done();
    }

    put("\f\r\n\r\n");
    if (directory == 0) {
        put("** no object module directory in load module **\r\n");
    } else {
        seek(directory);
        int count = static_cast<int16_t>(u16(take(4) + 2));
        for (int i = 0, listed = 0; i < count; i++, listed++) {
            if (listed == 60) listed = 0;
            if (listed == 0) put(" sect mod-name  fl  c-len d-len   mod-time-stamp    ver\r\n");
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
            eol();
            line_done();
        }
    }
    line_done();

    put("\f\r\n\r\n");
    if (symbols == 0) {
        put("** no symbol table in load module **\r\n");
    } else {
        seek(symbols);
        const unsigned char* head = take(6);
        int count = static_cast<int16_t>(u16(head + 2));
        seek(window_at + next + 2UL * u16(head + 4));
        unsigned length = *take(1);
        for (int i = 0, listed = 0; i < count; i++, listed++) {
            while (length == 0) length = *take(1);
            if (listed == 60) listed = 0;
            if (listed == 0) put(" fl iC sect offs ownx symbol-name\r\n");
            const unsigned char* s = take(length + 9);
            *out++ = ' ';
            put_hex(s[7]);
            *out++ = ' ';
            put_hex(s[0]);
            *out++ = ' ';
            put_hex16(u16(s + 3));
            *out++ = ' ';
            put_hex16(u16(s + 5));
            *out++ = ' ';
            put_hex16(u16(s + 1));
            *out++ = ' ';
            __builtin_memcpy(out, s + 8, 32);
            out += length;
            eol();
            length = s[8 + length];
            line_done();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    DosRegisters r = {};
    r.ax = 0x3D00;
    r.dx = dos_offset(argv[1]);
    dos_call(&r);
    if (r.carry) return 1;
    input = r.ax;
    make_tables();
    text_report(argv[1]);
    write_all(1, output, static_cast<unsigned>(out - output));
    return 0;
}
