// The POSIX implementation of lmreport's system services: the calls on
// descriptors that it shares with WASI (platform_fd.cpp), and what is its
// own here: the closed pipe's signal, the holes and local time.
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform.h"
#include "platform_fd.h"

void platform_prepare_process(int*, char***) {
    // A reader that went away makes the write fail, which the report notices,
    // instead of ending the process before the report is complete.
    signal(SIGPIPE, SIG_IGN);
}

// SEEK_DATA alone: inside data it answers at once, where SEEK_HOLE walks
// the data up to the next hole (tmpfs walks its pages: a millisecond for
// 100 MiB of zeros written out). Where that data ends is left unasked: the
// read-ahead asks again kDataLookAhead bytes on, and passes over a hole
// from there, so that a run of written zeros costs a query a MiB and a
// hole at most a MiB read. Where the file system keeps no holes, the
// system answers as if the file were one run of data.
constexpr int64_t kDataLookAhead = 1 << 20;

int64_t platform_find_data(int64_t position, int64_t* data_end) {
    int input = platform_fd_input();
    off_t data = lseek(input, static_cast<off_t>(position), SEEK_DATA);
    if (data >= 0) {
        *data_end = static_cast<int64_t>(data) + kDataLookAhead;
        return data;
    }
    // Only a hole follows, or the position is at the end or beyond it.
    struct stat status;
    if (errno != ENXIO || fstat(input, &status) != 0 || status.st_size <= position) return -1;
    *data_end = status.st_size;
    return status.st_size;
}

// The system's own local time, with the time zone's rule of that date.
bool platform_fd_local_time(time_t seconds, struct tm* local) {
    return localtime_r(&seconds, local) != nullptr;
}
