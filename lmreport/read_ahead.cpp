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
    long got = file->raw->read(file->handle, to, count);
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
        long got = file->raw->refill(file->handle, file->buffer, file->capacity);
        if (got < 0) {
            // The region beyond what was asked may be what failed: read
            // exactly the bytes still asked for, so that only a read that
            // touches bad bytes fails.
            long exact = -1;
            if (file->raw->seek(file->handle, position, true) == position)
                exact = file->raw->read(file->handle, to + done, count - done);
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

void read_ahead_start(ReadAhead* file, const RawFile* raw, int handle, unsigned char* buffer,
                      unsigned capacity) {
    file->raw = raw;
    file->handle = handle;
    file->buffer = buffer;
    file->capacity = capacity;
    empty_at(file, 0);
}

// The common case, a read the buffer holds whole, costs a few instructions:
// a symbol table's filler comes one byte a call. After a failed read the
// position is not known: reads then go straight to the system until a seek
// settles it.
long read_ahead_read(ReadAhead* file, unsigned char* to, unsigned count) {
    unsigned cursor = file->cursor;
    if (count <= file->length - cursor) {
        const unsigned char* from = file->buffer + cursor;
        file->cursor = cursor + count;
        if (count == 1) {
            *to = *from;
        } else {
            memcpy(to, from, count);
        }
        return static_cast<long>(count);
    }
    if (!file->known) return file->raw->read(file->handle, to, count);
    // The buffer holds less than asked: all of it, then the rest from the file.
    unsigned held = file->length - cursor;
    memcpy(to, file->buffer + cursor, held);
    file->cursor = file->length;
    long more = read_more(file, to + held, count - held);
    return more < 0 ? -1 : static_cast<long>(held) + more;
}

int64_t read_ahead_seek(ReadAhead* file, int64_t offset, bool from_start) {
    if (!file->known) {
        int64_t position = file->raw->seek(file->handle, offset, from_start);
        if (position >= 0) empty_at(file, position);
        return position;
    }
    int64_t target = from_start ? offset : file->base + file->cursor + offset;
    if (target < 0) return -1;
    if (target >= file->base && target <= file->base + file->length) {
        file->cursor = static_cast<unsigned>(target - file->base);
        return target;
    }
    int64_t position = file->raw->seek(file->handle, target, true);
    if (position >= 0) empty_at(file, position);
    return position;
}
