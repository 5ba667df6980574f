// The file-descriptor layer that the POSIX and the WASI platform files share.
// platform_fd.cpp implements what of platform.h is the same on both systems,
// whose services are POSIX's calls on descriptors (WASI's through
// wasi-libc): the input's open, close, reads and seek, its stamp, the output
// streams, the path separators and the line end. Each system's own file
// (platform_posix.cpp, platform_wasi.cpp) gives the rest: the process's
// preparation, where the input's holes are, and local time.
#ifndef LMREPORT_PLATFORM_FD_H
#define LMREPORT_PLATFORM_FD_H

#include <time.h>

// The open input's descriptor, or -1 when none is open.
int platform_fd_input();

// The local time, broken down, of the moment seconds after 1970-01-01 00:00
// UTC; false when it cannot be had. The system's own file gives it.
bool platform_fd_local_time(time_t seconds, struct tm* local);

#endif
