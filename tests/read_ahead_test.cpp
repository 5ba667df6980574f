// The read-ahead over a fake system file: every sequence of reads and seeks
// gives what exact system calls give, bytes, counts and failures alike, while
// far fewer calls reach the system.
#include "read_ahead.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "fake_system_file.h"

using fake_system::file;
using fake_system::kRawFile;
using fake_system::set_file;

namespace {

constexpr int kCached = 0;  // the handle read ahead
constexpr int kExact = 1;   // the same file, read with exact calls
constexpr unsigned kCapacity = 65536;

unsigned char buffer[kCapacity];
ReadAhead cache;

void set_up(size_t size, long bad_from, long bad_to) {
    set_file(kCached, size, bad_from, bad_to);
    set_file(kExact, size, bad_from, bad_to);
    read_ahead_start(&cache, &kRawFile, kCached, buffer, kCapacity);
}

TEST(ReadAhead, RandomReadsAndSeeksMatchExactCalls) {
    std::mt19937 random(12345);
    for (int round = 0; round < 200; round++) {
        size_t size = random() % 300000;
        long bad_from = round % 3 == 0 ? static_cast<long>(random() % (size + 1)) : -1;
        set_up(size, bad_from, bad_from + 1 + static_cast<long>(random() % 5000));
        file(kCached).short_refill_period = round % 2 == 1 ? 3000 : 0;
        for (int step = 0; step < 300; step++) {
            unsigned kind = random() % 10;
            long a, b;
            if (kind < 6) {
                unsigned count = kind < 3 ? random() % 40 : random() % 100000;
                std::vector<unsigned char> x(count + 1), y(count + 1);
                a = read_ahead_read(&cache, x.data(), count);
                b = kRawFile.read(kExact, y.data(), count);
                if (a > 0) {
                    ASSERT_EQ(memcmp(x.data(), y.data(), static_cast<size_t>(a)), 0);
                }
            } else if (kind < 8) {
                long offset = static_cast<long>(random() % (size + 70000)) - 1000;
                a = read_ahead_seek(&cache, offset, true);
                b = kRawFile.seek(kExact, offset, true);
            } else {
                long offset = static_cast<long>(random() % 140000) - 70000;
                a = read_ahead_seek(&cache, offset, false);
                b = kRawFile.seek(kExact, offset, false);
            }
            ASSERT_EQ(a, b) << "round " << round << " step " << step << " kind " << kind;
            if (a < 0 && kind < 6) break;  // a failed read ends a run
        }
    }
}

TEST(ReadAhead, OnlyTheReadThatTouchesABadRegionFails) {
    set_up(200000, 1000, 1001);  // the refill at 0 would cover byte 1000
    unsigned char byte;
    for (int i = 0; i < 1000; i++) ASSERT_EQ(read_ahead_read(&cache, &byte, 1), 1) << i;
    EXPECT_EQ(read_ahead_read(&cache, &byte, 1), -1);
}

TEST(ReadAhead, SmallReadsAndNearSeeksCostOneCallABuffer) {
    set_up(1 << 20, -1, -1);
    unsigned char record[40];
    for (int i = 0; i < 60000; i++) {
        ASSERT_EQ(read_ahead_read(&cache, record, 1), 1);
        ASSERT_EQ(read_ahead_read(&cache, record, 9), 9);
    }
    EXPECT_EQ(read_ahead_seek(&cache, -100, false), 600000 - 100);
    EXPECT_EQ(read_ahead_seek(&cache, 0x40 + 32, true), 0x40 + 32);  // far back: one seek
    EXPECT_LE(file(kCached).calls, 600000 / 65536 + 4);
}

}  // namespace
