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
using fake_system::raw_file;
using fake_system::set_file;

namespace {

constexpr int kCached = 0;  // the handle read ahead
constexpr int kExact = 1;   // the same file, read with exact calls

// The buffer sizes of the platforms: 64 KiB natively; 16 KiB on DOS, whose
// single reads give at most 32 KiB.
struct Size {
    unsigned capacity;
    unsigned most_per_refill;
};

unsigned char buffer[65536];
ReadAhead cache;

class ReadAheadTest : public ::testing::TestWithParam<Size> {
  protected:
    void set_up(size_t size, long bad_from, long bad_to) {
        set_file(kCached, size, bad_from, bad_to);
        set_file(kExact, size, bad_from, bad_to);
        file(kCached).most_per_refill = GetParam().most_per_refill;
        read_ahead_start(&cache, &raw_file(kCached), buffer, GetParam().capacity);
    }
};

TEST_P(ReadAheadTest, RandomReadsAndSeeksMatchExactCalls) {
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
                b = raw_file(kExact).read(y.data(), count);
                if (a > 0) {
                    ASSERT_EQ(memcmp(x.data(), y.data(), static_cast<size_t>(a)), 0);
                }
            } else if (kind < 8) {
                long offset = static_cast<long>(random() % (size + 70000)) - 1000;
                a = read_ahead_seek(&cache, offset, true);
                b = raw_file(kExact).seek(offset, true);
            } else {
                long offset = static_cast<long>(random() % 140000) - 70000;
                a = read_ahead_seek(&cache, offset, false);
                b = raw_file(kExact).seek(offset, false);
            }
            ASSERT_EQ(a, b) << "round " << round << " step " << step << " kind " << kind;
            if (a < 0 && kind < 6) break;  // a failed read ends a run
        }
    }
}

// A take in place where the buffer holds the bytes gives what a seek there
// and an exact read give; where it does not, nothing moves. Reads in between
// move the buffer along the file.
TEST_P(ReadAheadTest, TakingInPlaceMatchesASeekAndARead) {
    std::mt19937 random(4242);
    for (int round = 0; round < 40; round++) {
        size_t size = random() % 200000;
        set_up(size, -1, -1);
        file(kCached).short_refill_period = round % 2 == 1 ? 3000 : 0;
        int taken = 0;
        for (int step = 0; step < 400; step++) {
            unsigned count = random() % 40;
            unsigned char x[40];
            unsigned char y[40];
            if (random() % 4 == 0) {
                long got = read_ahead_read(&cache, x, count);
                ASSERT_EQ(got, raw_file(kExact).read(y, count));
                ASSERT_EQ(memcmp(x, y, static_cast<size_t>(got)), 0);
                continue;
            }
            int64_t here = read_ahead_seek(&cache, 0, false);
            int64_t at = here + static_cast<int64_t>(random() % 2000) - 1000;
            const unsigned char* bytes = read_ahead_take_at(&cache, at, count);
            if (bytes == nullptr) {
                ASSERT_EQ(read_ahead_seek(&cache, 0, false), here) << round << " " << step;
                continue;
            }
            taken++;
            ASSERT_EQ(raw_file(kExact).seek(at, true), at);
            ASSERT_EQ(raw_file(kExact).read(y, count), static_cast<long>(count));
            ASSERT_EQ(memcmp(bytes, y, count), 0) << round << " " << step;
            ASSERT_EQ(read_ahead_seek(&cache, 0, false), at + count);
        }
        if (size > 2000) {
            EXPECT_GT(taken, 0) << round;
        }
    }
}

TEST_P(ReadAheadTest, OnlyTheReadThatTouchesABadRegionFails) {
    set_up(200000, 1000, 1001);  // the refill at 0 would cover byte 1000
    unsigned char byte;
    for (int i = 0; i < 1000; i++) ASSERT_EQ(read_ahead_read(&cache, &byte, 1), 1) << i;
    EXPECT_EQ(read_ahead_read(&cache, &byte, 1), -1);
}

TEST_P(ReadAheadTest, SmallReadsAndNearSeeksCostOneCallABuffer) {
    set_up(1 << 20, -1, -1);
    unsigned char record[40];
    for (int i = 0; i < 60000; i++) {
        ASSERT_EQ(read_ahead_read(&cache, record, 1), 1);
        ASSERT_EQ(read_ahead_read(&cache, record, 9), 9);
    }
    EXPECT_EQ(read_ahead_seek(&cache, -100, false), 600000 - 100);
    EXPECT_EQ(read_ahead_seek(&cache, 0x40 + 32, true), 0x40 + 32);  // far back: one seek
    EXPECT_LE(file(kCached).calls, 600000 / GetParam().capacity + 4);
}

// Zero bytes in runs of every length around the buffer's edges, and reads
// that fail inside a run: skipping gives what one-byte reads give, and the
// same position after it.
TEST_P(ReadAheadTest, SkippingZerosEndsWhereOneByteReadsEnd) {
    std::mt19937 random(777);
    for (int round = 0; round < 60; round++) {
        size_t size = 1 + random() % 200000;
        long bad_from = round % 4 == 3 ? static_cast<long>(random() % size) : -1;
        set_up(size, bad_from, bad_from + 1 + static_cast<long>(random() % 3000));
        for (int handle : {kCached, kExact}) {
            auto& bytes = file(handle).bytes;
            std::mt19937 same(static_cast<unsigned>(round));
            for (size_t at = 0; at < size;) {
                size_t run = same() % 3 == 0 ? same() % 100000 : same() % 40;
                for (size_t i = 0; i < run && at < size; i++) bytes[at++] = 0;
                if (at < size) bytes[at++] = static_cast<unsigned char>(1 + same() % 255);
            }
        }
        file(kCached).short_refill_period = round % 3 == 1 ? 5000 : 0;
        file(kCached).hole_block = round % 2 == 0 ? 512 : 0;
        for (int step = 0; step < 400; step++) {
            unsigned char a = 0xEE, b = 0;
            long got = read_ahead_skip_zeros(&cache, &a);
            long want;
            do {
                want = raw_file(kExact).read(&b, 1);
            } while (want == 1 && b == 0);
            ASSERT_EQ(got, want) << "round " << round << " step " << step;
            if (got != 1) break;
            ASSERT_EQ(a, b);
            ASSERT_EQ(read_ahead_seek(&cache, 0, false), raw_file(kExact).seek(0, false));
        }
    }
}

TEST_P(ReadAheadTest, SkippingAMegabyteOfZerosCostsOneCallABuffer) {
    set_up(1 << 20, -1, -1);
    auto& bytes = file(kCached).bytes;
    std::fill(bytes.begin(), bytes.end() - 1, 0);
    bytes.back() = 9;
    unsigned char byte = 0;
    EXPECT_EQ(read_ahead_skip_zeros(&cache, &byte), 1);
    EXPECT_EQ(byte, 9);
    EXPECT_LE(file(kCached).calls, (1 << 20) / GetParam().capacity + 1);
    EXPECT_EQ(read_ahead_skip_zeros(&cache, &byte), 0);  // the file ends
}

// A hole the system reports costs no read of its bytes: only the refill
// before it, the query, the seek past it and the refill after it.
TEST_P(ReadAheadTest, SkippingAHoleCostsAFewCalls) {
    set_up(1 << 20, -1, -1);
    auto& bytes = file(kCached).bytes;
    std::fill(bytes.begin(), bytes.end() - 1, 0);
    bytes.back() = 9;
    file(kCached).hole_block = 4096;
    unsigned char byte = 0;
    EXPECT_EQ(read_ahead_skip_zeros(&cache, &byte), 1);
    EXPECT_EQ(byte, 9);
    EXPECT_EQ(read_ahead_seek(&cache, 0, false), 1 << 20);
    EXPECT_LE(file(kCached).calls, 4);
    EXPECT_EQ(read_ahead_skip_zeros(&cache, &byte), 0);  // the file ends
}

INSTANTIATE_TEST_SUITE_P(PlatformSizes, ReadAheadTest,
                         ::testing::Values(Size{65536, 0}, Size{16384, 32768}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return info.param.capacity == 65536 ? "Native" : "Dos";
                         });

}  // namespace
