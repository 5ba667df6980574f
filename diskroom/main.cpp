// diskroom: tells a script whether a drive has more than N bytes free. See diskroom.h.
#include "diskroom.h"

#ifndef DISKROOM_DRIVE_ROOT
#error "the build sets DISKROOM_DRIVE_ROOT, the folder of the lettered drives"
#endif
#ifndef DISKROOM_OUTPUT_CAPACITY
#error "the build sets DISKROOM_OUTPUT_CAPACITY, the room standard output is gathered in"
#endif

namespace {

char output_buffer[DISKROOM_OUTPUT_CAPACITY];

}  // namespace

// Standard output is gathered and written out at the end, or as its buffer
// fills; a failure to write it changes no answer: the status is the check's.
int main(int argc, char** argv) {
    OutputStream out;
    output_start(&out, platform_prepare_process(&argc, &argv), kStandardOutput, output_buffer,
                 sizeof output_buffer);
    int status = diskroom_run(argc, argv, platform_drive_queries(DISKROOM_DRIVE_ROOT), &out);
    output_close(&out);
    return status;
}
