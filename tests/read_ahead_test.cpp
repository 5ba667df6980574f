// The read-ahead of the POSIX and Windows layers over a fake system file:
// every sequence of reads and seeks gives what exact system calls give, bytes,
// counts and failures alike, while far fewer calls reach the system.
#include "read_ahead.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// A file as the system shows it: its bytes, a region whose reads fail, the
// position, and the calls made.
struct SystemFile {
    std::vector<unsigned char> bytes;
    long bad_from = -1, bad_to = -1;  // reads touching [bad_from, bad_to) fail
    long position = 0;
    int calls = 0;
    bool short_refills = false;  // single reads may stop short of the end

    long read(unsigned char* to, unsigned count) {
        calls++;
        long end = position + static_cast<long>(count);
        if (bad_from >= 0 && position < bad_to && end > bad_from) return -1;
        long size = static_cast<long>(bytes.size());
        long got = position >= size ? 0 : std::min(end, size) - position;
        if (got > 0) memcpy(to, bytes.data() + position, static_cast<size_t>(got));
        position += got;
        return got;
    }
    long seek(long offset, bool from_start) {
        calls++;
        long target = from_start ? offset : position + offset;
        if (target < 0) return -1;
        position = target;
        return target;
    }
};

constexpr int kCached = 7;  // the handle read ahead
constexpr int kExact = 8;   // the same file, read with exact calls
SystemFile files[2];

SystemFile& file(int handle) {
    return files[handle == kCached ? 0 : 1];
}

}  // namespace

long raw_read(int handle, unsigned char* buffer, unsigned count) {
    return file(handle).read(buffer, count);
}
long raw_seek(int handle, long offset, bool from_start) {
    return file(handle).seek(offset, from_start);
}
// A single system read may come back short of the end; with short_refills
// this one does so at every position that is not a multiple of 3000.
long raw_refill(int handle, unsigned char* buffer, unsigned count) {
    SystemFile& f = file(handle);
    unsigned most = !f.short_refills || f.position % 3000 == 0
                        ? count
                        : 1 + static_cast<unsigned>(f.position % 3000);
    return f.read(buffer, count < most ? count : most);
}

namespace {

void set_up(size_t size, long bad_from, long bad_to) {
    for (SystemFile& f : files) {
        f = SystemFile();
        f.bytes.resize(size);
        for (size_t i = 0; i < size; i++) f.bytes[i] = static_cast<unsigned char>(i * 7 + 3);
        f.bad_from = bad_from;
        f.bad_to = bad_to;
    }
    read_ahead_attach(kCached);
}

TEST(ReadAhead, RandomReadsAndSeeksMatchExactCalls) {
    std::mt19937 random(12345);
    for (int round = 0; round < 200; round++) {
        size_t size = random() % 300000;
        long bad_from = round % 3 == 0 ? static_cast<long>(random() % (size + 1)) : -1;
        set_up(size, bad_from, bad_from + 1 + static_cast<long>(random() % 5000));
        files[0].short_refills = round % 2 == 1;
        for (int step = 0; step < 300; step++) {
            unsigned kind = random() % 10;
            long a, b;
            if (kind < 6) {
                unsigned count = kind < 3 ? random() % 40 : random() % 100000;
                std::vector<unsigned char> x(count + 1), y(count + 1);
                a = read_ahead_read(kCached, x.data(), count);
                b = read_ahead_read(kExact, y.data(), count);
                if (a > 0) {
                    ASSERT_EQ(memcmp(x.data(), y.data(), static_cast<size_t>(a)), 0);
                }
            } else if (kind < 8) {
                long offset = static_cast<long>(random() % (size + 70000)) - 1000;
                a = read_ahead_seek(kCached, offset, true);
                b = read_ahead_seek(kExact, offset, true);
            } else {
                long offset = static_cast<long>(random() % 140000) - 70000;
                a = read_ahead_seek(kCached, offset, false);
                b = read_ahead_seek(kExact, offset, false);
            }
            ASSERT_EQ(a, b) << "round " << round << " step " << step << " kind " << kind;
            if (a < 0 && kind < 6) break;  // a failed read ends a run
        }
        read_ahead_detach(kCached);
    }
}

TEST(ReadAhead, OnlyTheReadThatTouchesABadRegionFails) {
    set_up(200000, 1000, 1001);  // the refill at 0 would cover byte 1000
    unsigned char byte;
    for (int i = 0; i < 1000; i++) ASSERT_EQ(read_ahead_read(kCached, &byte, 1), 1) << i;
    EXPECT_EQ(read_ahead_read(kCached, &byte, 1), -1);
}

TEST(ReadAhead, SmallReadsAndNearSeeksCostOneCallABuffer) {
    set_up(1 << 20, -1, -1);
    unsigned char record[40];
    for (int i = 0; i < 60000; i++) {
        ASSERT_EQ(read_ahead_read(kCached, record, 1), 1);
        ASSERT_EQ(read_ahead_read(kCached, record, 9), 9);
    }
    EXPECT_EQ(read_ahead_seek(kCached, -100, false), 600000 - 100);
    EXPECT_EQ(read_ahead_seek(kCached, 0x40 + 32, true), 0x40 + 32);  // far back: one seek
    EXPECT_LE(files[0].calls, 600000 / 65536 + 4);
}

}  // namespace
