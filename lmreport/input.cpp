// The reader of the open load module; see input.h.
#include "input.h"

#include "bytes.h"
#include "platform.h"

int input_handle = -1;

int input_read(unsigned char* buffer, unsigned count) {
    if (count == 0) return INPUT_WHOLE;
    long got = platform_read(input_handle, buffer, count);
    if (got < 0) return INPUT_FAILED;
    return got == static_cast<long>(count) ? INPUT_WHOLE : INPUT_SHORT;
}

int input_seek_start(int64_t offset) {
    return platform_seek_start(input_handle, offset) < 0 ? -1 : 0;
}

int input_seek_current(int64_t offset) {
    return platform_seek_current(input_handle, offset) < 0 ? -1 : 0;
}

int input_open_table(uint32_t offset, uint16_t mark, unsigned char* head, unsigned head_size,
                     const TableErrors& errors) {
    int32_t position = static_cast<int32_t>(offset);
    if (position < 0 || input_seek_start(position) != 0) return errors.seek;
    if (input_read(head, head_size) != INPUT_WHOLE) return errors.head;
    if (get_u16(head) != mark) return errors.mark;
    return 0;
}
