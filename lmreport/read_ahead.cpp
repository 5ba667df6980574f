// Read-ahead over one file; see read_ahead.h.
#include "read_ahead.h"

#include <cstring>

namespace {

void empty_at(ReadAhead* file, int64_t position) {
    file->base = position;
    file->length = 0;
    file->cursor = 0;
    file->known = true;
}

void lose_position(ReadAhead* file) {
    file->length = 0;
    file->cursor = 0;
    file->known = false;
}

// A read of at least a buffer goes straight from the file to the caller.
long read_through(ReadAhead* file, unsigned char* to, unsigned count) {
    int64_t position = file->base + file->length;
    long got = file->raw->read(to, count);
    if (got < 0) {
        lose_position(file);
        return -1;
    }
    empty_at(file, position + got);
    return got;
}

// Reads what the buffer cannot give, with the system at the caller's position.
long read_more(ReadAhead* file, unsigned char* to, unsigned count) {
    if (count >= file->capacity) return read_through(file, to, count);
    // A refill may come back short before the end of the file: what is still
    // missing comes by the next one, as it would for an exact read.
    unsigned done = 0;
    while (done < count) {
        int64_t position = file->base + file->length;
        long got = file->raw->refill(file->buffer, file->capacity);
        if (got < 0) {
            // The region beyond what was asked may be what failed: read
            // exactly the bytes still asked for, so that only a read that
            // touches bad bytes fails.
            long exact = -1;
            if (file->raw->seek(position, true) == position)
                exact = file->raw->read(to + done, count - done);
            if (exact < 0) {
                lose_position(file);
                return -1;
            }
            empty_at(file, position + exact);
            return static_cast<long>(done) + exact;
        }
        file->base = position;
        file->length = static_cast<unsigned>(got);
        file->cursor = 0;
        if (got == 0) break;
        unsigned take = count - done < file->length ? count - done : file->length;
        memcpy(to + done, file->buffer, take);
        file->cursor = take;
        done += take;
    }
    return static_cast<long>(done);
}

}  // namespace

void read_ahead_start(ReadAhead* file, const RawFile* raw, unsigned char* buffer,
                      unsigned capacity) {
    file->raw = raw;
    file->buffer = buffer;
    file->capacity = capacity;
    file->data_end = 0;
    file->zero_run = nullptr;
    empty_at(file, 0);
}

// The common case, a read the buffer holds whole, costs a few instructions.
// After a failed read the
// position is not known: reads then go straight to the system until a seek
// settles it.
long read_ahead_read(ReadAhead* file, unsigned char* to, unsigned count) {
    unsigned cursor = file->cursor;
    if (count <= file->length - cursor) {
        const unsigned char* from = file->buffer + cursor;
        file->cursor = cursor + count;
        memcpy(to, from, count);
        return static_cast<long>(count);
    }
    if (!file->known) return file->raw->read(to, count);
    // The buffer holds less than asked: all of it, then the rest from the file.
    unsigned held = file->length - cursor;
    memcpy(to, file->buffer + cursor, held);
    file->cursor = file->length;
    long more = read_more(file, to + held, count - held);
    return more < 0 ? -1 : static_cast<long>(held) + more;
}

int64_t read_ahead_seek(ReadAhead* file, int64_t offset, bool from_start) {
    if (!file->known) {
        int64_t position = file->raw->seek(offset, from_start);
        if (position >= 0) empty_at(file, position);
        return position;
    }
    int64_t target = from_start ? offset : file->base + file->cursor + offset;
    if (target < 0) return -1;
    if (target >= file->base && target <= file->base + file->length) {
        file->cursor = static_cast<unsigned>(target - file->base);
        return target;
    }
    int64_t position = file->raw->seek(target, true);
    if (position >= 0) empty_at(file, position);
    return position;
}

namespace {

// The offset of the first byte that is not zero in from[0..count), or count.
// Eight whole words are tested at a time while they fit, each loaded on its
// own (an array of them the compiler copies through memory): the loop is
// bound by the memory's speed, not by its instructions.
unsigned first_not_zero(const unsigned char* from, unsigned count) {
    using Word = unsigned long;  // the widest the processor tests at once
    constexpr unsigned kSize = sizeof(Word);
    auto word = [from](unsigned at) {
        Word w;
        __builtin_memcpy(&w, from + at, kSize);  // a load, even where memcpy is a call
        return w;
    };
    unsigned at = 0;
    while (count - at >= 8 * kSize) {
        Word any = word(at) | word(at + kSize) | word(at + 2 * kSize) | word(at + 3 * kSize) |
                   word(at + 4 * kSize) | word(at + 5 * kSize) | word(at + 6 * kSize) |
                   word(at + 7 * kSize);
        if (any != 0) break;
        at += 8 * kSize;
    }
    while (at < count && from[at] == 0) at++;
    return at;
}

// With the buffer passed over, moves the system past a hole that begins at
// its position: a hole reads as zeros, which the skip would pass over. Returns
// 0, or -1 when the seek there fails.
int pass_hole(ReadAhead* file) {
    int64_t position = file->base + file->length;
    if (file->raw->find_data == nullptr || !file->known || position < file->data_end) return 0;
    int64_t data_end = 0;
    int64_t data = file->raw->find_data(position, &data_end);
    if (data < 0) {
        file->data_end = INT64_MAX;  // the system cannot tell: the file is read
        return 0;
    }
    file->data_end = data_end;
    if (file->raw->seek(data, true) != data) {
        lose_position(file);
        return -1;
    }
    empty_at(file, data);
    return 0;
}

}  // namespace

long read_ahead_skip_zeros(ReadAhead* file, unsigned char* byte) {
    for (;;) {
        unsigned held = file->length - file->cursor;
        const unsigned char* from = file->buffer + file->cursor;
        unsigned skip =
            file->zero_run != nullptr ? file->zero_run(from, held) : first_not_zero(from, held);
        file->cursor += skip;
        if (skip < held) {
            *byte = file->buffer[file->cursor++];
            return 1;
        }
        // The buffer is passed over, and any hole after it: one read refills
        // it (or fails, or finds the end) as a one-byte read at this position
        // would.
        if (pass_hole(file) != 0) return -1;
        long got = read_ahead_read(file, byte, 1);
        if (got != 1 || *byte != 0) return got;
    }
}
