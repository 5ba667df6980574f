// Files as a system shows them to the read-ahead, held in memory: their bytes,
// a region whose reads fail, single reads that stop short, the position and
// the calls made. The read-ahead's test and its fuzz target share them.
#ifndef TESTS_FAKE_SYSTEM_FILE_H
#define TESTS_FAKE_SYSTEM_FILE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "read_ahead.h"

namespace fake_system {

struct SystemFile {
    std::vector<unsigned char> bytes;
    long bad_from = -1, bad_to = -1;  // reads touching [bad_from, bad_to) fail
    int64_t position = 0;
    int calls = 0;
    // 0: a single read gives all it can. Otherwise one at a position that is
    // not a multiple of the period stops after 1 + position % period bytes.
    unsigned short_refill_period = 0;
    // 0: no limit. Otherwise the most one single read gives, as DOS takes at
    // most 32 KiB a call.
    unsigned most_per_refill = 0;
    // 0: the system cannot tell where holes are. Otherwise each aligned block
    // of this many bytes that are all zero, and touch no bad byte, is a hole.
    unsigned hole_block = 0;
};

constexpr int kFiles = 2;

// The file behind a handle, 0 to kFiles - 1.
SystemFile& file(int handle);

// A file of size bytes, each a function of its position, with the bad region
// given (-1: none); position and calls at 0.
void set_file(int handle, size_t size, long bad_from = -1, long bad_to = -1);

// The raw operations over the file behind a handle.
const RawFile& raw_file(int handle);

}  // namespace fake_system

#endif
