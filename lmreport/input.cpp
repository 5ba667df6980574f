// The reader of the open load module; see input.h.
#include "input.h"

#include "bytes.h"
#include "platform.h"

// Reads and seeks go one of two ways, settled at open: through the read-ahead when the platform
// lent a buffer, else straight to the platform. Their byte counts and positions are then reduced
// to an InputRead or to 0 and -1. input_open must come first, since it sets both the choice and
// the read-ahead.
InputFile input_handle;

namespace {

const RawFile kPlatformFile = {platform_read, platform_refill, platform_seek, platform_find_data};

// got is a byte count, or negative for an error; 3 bytes of 4 asked for is INPUT_SHORT.
int read_result(long got, unsigned count) {
    if (got < 0) return INPUT_FAILED;
    return got == static_cast<long>(count) ? INPUT_WHOLE : INPUT_SHORT;
}

// Positions the input as a seek of the system would, through the read-ahead
// where there is one: the new position, or -1.
int64_t seek(int64_t offset, bool from_start) {
    return input_handle.buffered ? read_ahead_seek(&input_handle.ahead, offset, from_start)
                                 : platform_seek(offset, from_start);
}

}  // namespace

int input_open(const char* name) {
    // Cleared first, so that after a failed open input_close has nothing to close.
    input_handle.open = false;
    ReadAheadRoom room = {nullptr, 0, nullptr};
    if (platform_open_input(name, &room) != 0) return -1;
    input_handle.open = true;
    input_handle.buffered = room.buffer != nullptr;
    if (input_handle.buffered) {
        read_ahead_start(&input_handle.ahead, &kPlatformFile, room.buffer, room.capacity);
        input_handle.ahead.zero_run = room.zero_run;
    }
    return 0;
}

void input_close() {
    if (input_handle.open) platform_close_input();
    input_handle.open = false;
}

int input_fetch(unsigned char* buffer, unsigned count) {
    if (count == 0) return INPUT_WHOLE;
    long got = input_handle.buffered ? read_ahead_read(&input_handle.ahead, buffer, count)
                                     : platform_read(buffer, count);
    return read_result(got, count);
}

int input_skip_zeros(unsigned char* byte) {
    if (input_handle.buffered)
        return read_result(read_ahead_skip_zeros(&input_handle.ahead, byte), 1);
    // A short or failed read must return before the test, as *byte then holds nothing new.
    do {
        int result = read_result(platform_read(byte, 1), 1);
        if (result != INPUT_WHOLE) return result;
    } while (*byte == 0);
    return INPUT_WHOLE;
}

int input_seek_start(int64_t offset) {
    return seek(offset, true) < 0 ? -1 : 0;
}

int input_seek_current(int64_t offset) {
    return seek(offset, false) < 0 ? -1 : 0;
}

// A seek by nothing: inside the read-ahead's buffer it asks the system
// nothing.
int64_t input_position() {
    return seek(0, false);
}

int64_t input_size() {
    return platform_input_size();
}

int input_open_table(uint32_t offset, uint16_t mark, unsigned char* head, unsigned head_size,
                     const TableErrors& errors, unsigned field_offset, ReadStop* stop) {
    int32_t position = static_cast<int32_t>(offset);
    stop->wanted_offset = offset;
    stop->wanted_length = head_size;
    stop->refused = position;
    if (position < 0 || input_seek_start(position) != 0) {
        stop->refused = field_offset;
        return errors.seek;
    }
    int read = input_fetch(head, head_size);
    if (read != INPUT_WHOLE) {
        stop->refused = stop_refused(read, position);
        return errors.head;
    }
    if (get_u16(head) != mark) return errors.mark;
    return 0;
}
