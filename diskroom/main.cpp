// diskroom: tells a script whether a drive has more than N bytes free. See diskroom.h.
#include <cstdio>

#include "diskroom.h"

#ifndef DISKROOM_DRIVE_ROOT
#error "the build sets DISKROOM_DRIVE_ROOT, the folder of the lettered drives"
#endif

int main(int argc, char** argv) {
    platform_prepare_process(&argc, &argv);
    return diskroom_run(argc, argv, platform_drive_queries(DISKROOM_DRIVE_ROOT), stdout);
}
