// The read-ahead fuzz target: a file of up to 256 KiB with a failing region
// and single reads that stop short, driven by reads, passes over zero bytes
// and seeks from the input across the buffer's boundaries, each checked
// against the exact calls on a second copy of the file. Any difference aborts.
//
// Input: 3 bytes of file size, 1 byte of options (bit 0: a failing region;
// bits 1-2: the short-read period; bit 3: DOS's 16 KiB buffer, at most
// 32 KiB a single read, instead of 64 KiB; bit 4: the file is zero but for
// one byte in 20,000; bit 5: the system reports its aligned 4 KiB blocks of
// zeros as holes), 3 bytes where the region starts and 3 of its length,
// then 4 bytes per step: a kind byte and a 24-bit argument. A read whose kind
// byte has bit 4 set passes over zero bytes instead.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fake_system_file.h"
#include "fuzz_target.h"
#include "read_ahead.h"

using fake_system::file;
using fake_system::raw_file;

namespace {

constexpr int kCached = 0;
constexpr int kExact = 1;
constexpr unsigned kCapacity = 65536;
constexpr unsigned kPeriods[] = {0, 7, 3000, 70001};

unsigned char buffer[kCapacity];

unsigned u24(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (static_cast<unsigned>(p[2]) << 16);
}

void differ(const char* what, long a, long b) {
    fprintf(stderr, "read-ahead %s gave %ld, the exact call %ld\n", what, a, b);
    abort();
}

}  // namespace

void fuzz_input(const uint8_t* data, size_t size) {
    if (size < 10) return;
    size_t file_size = u24(data) % (4 * kCapacity + 100);
    long bad_from = -1, bad_to = -1;
    if (data[3] & 1) {
        bad_from = static_cast<long>(u24(data + 4) % (file_size + 1));
        bad_to = bad_from + 1 + static_cast<long>(u24(data + 7) % 70000);
    }
    for (int handle : {kCached, kExact}) {
        fake_system::set_file(handle, file_size, bad_from, bad_to);
        if (data[3] & 0x10) {
            auto& bytes = file(handle).bytes;
            for (size_t i = 0; i < bytes.size(); i++)
                if (i % 20000 != 19999) bytes[i] = 0;
        }
    }
    file(kCached).short_refill_period = kPeriods[(data[3] >> 1) & 3];
    bool dos = (data[3] & 8) != 0;
    if (dos) file(kCached).most_per_refill = 32768;
    if (data[3] & 0x20) file(kCached).hole_block = 4096;
    ReadAhead cache;
    read_ahead_start(&cache, &raw_file(kCached), buffer, dos ? 16384 : kCapacity);

    // After a failed read the position is the system's own business: only a
    // seek from the start makes the two comparable again.
    bool lost = false;
    std::vector<unsigned char> x, y;
    for (size_t at = 10; at + 4 <= size; at += 4) {
        unsigned kind = data[at] % 3;
        unsigned value = u24(data + at + 1);
        if (kind == 0 && !lost && (data[at] & 0x10)) {
            unsigned char a_byte = 0, b_byte = 0;
            long a = read_ahead_skip_zeros(&cache, &a_byte);
            long b;
            do {
                b = raw_file(kExact).read(&b_byte, 1);
            } while (b == 1 && b_byte == 0);
            if (a != b) differ("skip of zeros", a, b);
            if (a == 1 && a_byte != b_byte) differ("byte after zeros", a_byte, b_byte);
            lost = a < 0;
        } else if (kind == 0 && !lost) {
            unsigned count = data[at] & 4 ? value % 48 : value % (2 * kCapacity + 10);
            x.assign(count + 1, 0);
            y.assign(count + 1, 0);
            long a = read_ahead_read(&cache, x.data(), count);
            long b = raw_file(kExact).read(y.data(), count);
            if (a != b) differ("read", a, b);
            if (a > 0 && memcmp(x.data(), y.data(), static_cast<size_t>(a)) != 0)
                differ("read's bytes", a, b);
            lost = a < 0;
        } else if (kind == 1) {
            long offset = static_cast<long>(value % (file_size + kCapacity + 1));
            if (data[at] & 8) offset -= kCapacity;
            long a = read_ahead_seek(&cache, offset, true);
            long b = raw_file(kExact).seek(offset, true);
            if (a != b) differ("seek from the start", a, b);
            if (a >= 0) lost = false;
        } else if (kind == 2 && !lost) {
            long offset = static_cast<long>(value % (4 * kCapacity + 1)) - 2 * kCapacity;
            long a = read_ahead_seek(&cache, offset, false);
            long b = raw_file(kExact).seek(offset, false);
            if (a != b) differ("seek from here", a, b);
        }
    }
}
