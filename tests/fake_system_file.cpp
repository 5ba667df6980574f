// The in-memory system files; see fake_system_file.h.
#include "fake_system_file.h"

#include <algorithm>
#include <cstring>

namespace fake_system {
namespace {

// Simulates a system's file calls over byte vectors, so that a test can make reads fail, stop
// short or meet holes at exact positions. The state of each file sits in this one array, shared by
// the test and the raw operations. A test first calls set_file, then adjusts fields through file,
// and hands raw_file to the reader under test. Each read, seek or hole query adds to the file's
// call count, also when it fails.
SystemFile files[kFiles];

// A read that touches the bad region fails whole and leaves the position alone. With bad bytes
// [10, 20), 5 bytes from position 5 succeed and 6 fail. At or past the end of the file the result
// is 0.
long read(int handle, unsigned char* to, unsigned count) {
    SystemFile& f = file(handle);
    f.calls++;
    int64_t end = f.position + static_cast<int64_t>(count);
    // A read of nothing touches no byte, so it cannot fail.
    if (count > 0 && f.bad_from >= 0 && f.position < f.bad_to && end > f.bad_from) return -1;
    int64_t size = static_cast<int64_t>(f.bytes.size());
    int64_t got = f.position >= size ? 0 : std::min(end, size) - f.position;
    if (got > 0) memcpy(to, f.bytes.data() + f.position, static_cast<size_t>(got));
    f.position += got;
    return static_cast<long>(got);
}

// With period 4, a refill at position 5 gives at most 1 + 5 % 4 = 2 bytes, and one at position 8
// is not shortened. The limit stays at 1 or more, so 0 for a nonzero count still means end of
// file. The bad region is checked against the shortened count.
long refill(int handle, unsigned char* to, unsigned count) {
    const SystemFile& f = file(handle);
    unsigned period = f.short_refill_period;
    unsigned most = period == 0 || f.position % period == 0
                        ? count
                        : 1 + static_cast<unsigned>(f.position % period);
    if (f.most_per_refill != 0) most = std::min(most, f.most_per_refill);
    return read(handle, to, std::min(count, most));
}

int64_t seek(int handle, int64_t offset, bool from_start) {
    SystemFile& f = file(handle);
    f.calls++;
    int64_t target = from_start ? offset : f.position + offset;
    // A refused seek keeps the old position, whereas a target past the end is accepted and later
    // reads there give 0.
    if (target < 0) return -1;
    f.position = target;
    return target;
}

bool is_hole(const SystemFile& f, int64_t block) {
    int64_t from = block * f.hole_block;
    int64_t to = std::min(from + f.hole_block, static_cast<int64_t>(f.bytes.size()));
    // A block with a bad byte counts as data, so that a reader cannot skip the failure as a hole.
    if (f.bad_from >= 0 && from < f.bad_to && to > f.bad_from) return false;
    for (int64_t i = from; i < to; i++)
        if (f.bytes[static_cast<size_t>(i)] != 0) return false;
    return true;
}

// As the POSIX system answers, leaving the position at the end of the file,
// where no reader expects it.
int64_t find_data(int handle, int64_t position, int64_t* data_end) {
    SystemFile& f = file(handle);
    f.calls++;
    int64_t size = static_cast<int64_t>(f.bytes.size());
    if (f.hole_block == 0 || position < 0 || position >= size) return -1;
    f.position = size;
    int64_t block = position / f.hole_block;
    // Rounds up so that a partial last block counts: 10 bytes in blocks of 4 make 3 blocks.
    int64_t blocks = (size + f.hole_block - 1) / f.hole_block;
    if (!is_hole(f, block)) {
        int64_t next = block + 1;
        while (next < blocks && !is_hole(f, next)) next++;
        *data_end = std::min(next * f.hole_block, size);
        return position;
    }
    while (block < blocks && is_hole(f, block)) block++;
    // From inside a hole the result is an empty run, with start and end both at the next data or
    // at the file's size. Asking again from there gives the length of the data.
    int64_t data = std::min(block * f.hole_block, size);
    *data_end = data;
    return data;
}

}  // namespace

SystemFile& file(int handle) {
    return files[handle];
}

void set_file(int handle, size_t size, long bad_from, long bad_to) {
    SystemFile& f = file(handle);
    // Resets the refill limits and the hole size too, so a test sets those after this call.
    f = SystemFile();
    f.bytes.resize(size);
    // The pattern repeats after 256 bytes, so neighbours differ and data from a wrong offset
    // shows. Two zero bytes never meet, so a test that wants larger holes must clear bytes itself.
    for (size_t i = 0; i < size; i++) f.bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    f.bad_from = bad_from;
    f.bad_to = bad_to;
}

namespace {

// The raw operations take no handle: one set for each file.
template <int handle>
long read_of(unsigned char* to, unsigned count) {
    return read(handle, to, count);
}
template <int handle>
long refill_of(unsigned char* to, unsigned count) {
    return refill(handle, to, count);
}
template <int handle>
int64_t seek_of(int64_t offset, bool from_start) {
    return seek(handle, offset, from_start);
}

template <int handle>
int64_t find_data_of(int64_t position, int64_t* data_end) {
    return find_data(handle, position, data_end);
}

// One row for each handle, so raising kFiles needs another row here.
const RawFile kRawFiles[kFiles] = {{read_of<0>, refill_of<0>, seek_of<0>, find_data_of<0>},
                                   {read_of<1>, refill_of<1>, seek_of<1>, find_data_of<1>}};

}  // namespace

const RawFile& raw_file(int handle) {
    return kRawFiles[handle];
}

}  // namespace fake_system
