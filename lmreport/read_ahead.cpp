// Read-ahead over one disk file. The buffer holds the bytes from file position
// base on; the system's own position stands at base + length, and the
// caller's position is base + cursor.
#include "read_ahead.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

// One refill; larger reads go straight from the file to the caller.
constexpr unsigned kReadAheadSize = 65536;

unsigned char buffer[kReadAheadSize];

struct Cache {
    int handle = -1;      // the handle read ahead, or -1
    bool known = false;   // whether base is the system's position less length
    int64_t base = 0;     // file position of buffer[0]
    unsigned length = 0;  // bytes held
    unsigned cursor = 0;  // the caller's position in the buffer
};

Cache cache;

void empty_at(int64_t position) {
    cache.base = position;
    cache.length = 0;
    cache.cursor = 0;
    cache.known = true;
}

void lose_position() {
    cache.length = 0;
    cache.cursor = 0;
    cache.known = false;
}

// Reads what the buffer cannot give, with the system at the caller's position.
long read_more(int handle, unsigned char* to, unsigned count) {
    if (count >= kReadAheadSize) {
        int64_t position = cache.base + cache.length;
        long got = raw_read(handle, to, count);
        if (got < 0) {
            lose_position();
            return -1;
        }
        empty_at(position + got);
        return got;
    }
    // A refill may come back short before the end of the file: what is still
    // missing comes by the next one, as it would for an exact read.
    unsigned done = 0;
    while (done < count) {
        int64_t position = cache.base + cache.length;
        long got = raw_refill(handle, buffer, kReadAheadSize);
        if (got < 0) {
            // The region beyond what was asked may be what failed: read
            // exactly the bytes still asked for, so that only a read that
            // touches bad bytes fails.
            long exact = -1;
            if (raw_seek(handle, static_cast<long>(position), true) == position)
                exact = raw_read(handle, to + done, count - done);
            if (exact < 0) {
                lose_position();
                return -1;
            }
            empty_at(position + exact);
            return static_cast<long>(done) + exact;
        }
        cache.base = position;
        cache.length = static_cast<unsigned>(got);
        cache.cursor = 0;
        if (got == 0) break;
        unsigned take = count - done < cache.length ? count - done : cache.length;
        memcpy(to + done, buffer, take);
        cache.cursor = take;
        done += take;
    }
    return static_cast<long>(done);
}

}  // namespace

void read_ahead_attach(int handle) {
    cache.handle = handle;
    empty_at(0);
}

void read_ahead_detach(int handle) {
    if (cache.handle == handle) cache.handle = -1;
}

// The common case, a read the buffer holds whole, costs a few instructions:
// a symbol table's filler comes one byte a call. Without read-ahead the
// buffer is empty, and only a read of nothing is served here.
long read_ahead_read(int handle, unsigned char* to, unsigned count) {
    unsigned cursor = cache.cursor;
    if (handle == cache.handle && count <= cache.length - cursor) {
        const unsigned char* from = buffer + cursor;
        cache.cursor = cursor + count;
        for (unsigned i = 0; i < count; i++) to[i] = from[i];
        return static_cast<long>(count);
    }
    if (handle != cache.handle || !cache.known) return raw_read(handle, to, count);
    // The buffer holds less than asked: all of it, then the rest from the file.
    unsigned held = cache.length - cursor;
    memcpy(to, buffer + cursor, held);
    cache.cursor = cache.length;
    long more = read_more(handle, to + held, count - held);
    return more < 0 ? -1 : static_cast<long>(held) + more;
}

long read_ahead_seek(int handle, long offset, bool from_start) {
    if (handle != cache.handle || !cache.known) {
        long position = raw_seek(handle, offset, from_start);
        if (handle == cache.handle && position >= 0) empty_at(position);
        return position;
    }
    int64_t target = from_start ? offset : cache.base + cache.cursor + offset;
    if (target < 0 || target > LONG_MAX) return -1;
    if (target >= cache.base && target <= cache.base + cache.length) {
        cache.cursor = static_cast<unsigned>(target - cache.base);
        return static_cast<long>(target);
    }
    long position = raw_seek(handle, static_cast<long>(target), true);
    if (position >= 0) empty_at(position);
    return position;
}
