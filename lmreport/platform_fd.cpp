// What the POSIX and the WASI implementations of lmreport's system services
// share: their calls on file descriptors (platform_fd.h).
#include "platform_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform.h"

namespace {

int input = -1;  // the open input's descriptor

// A regular file is read ahead 128 KiB at a time: large enough that the
// system calls of a large module are few (under WASI each is a call out of
// the module into its host) and that a run of written filler is read as
// fast as cat reads it, small enough to stay in the cache.
unsigned char read_ahead_buffer[131072];

}  // namespace

int platform_fd_input() {
    return input;
}

// "/" is the separator; "\\" and ":" keep the rule DOS users know.
const char* platform_path_separators() {
    return "\\:/";
}

bool platform_tries_bare_name() {
    return true;
}

int platform_open_input(const char* name, ReadAheadRoom* room) {
    // Without O_NONBLOCK a FIFO with no writer would hold the open for good.
    int fd;
    do {
        fd = open(name, O_RDONLY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat status;
    bool known = fstat(fd, &status) == 0;
    if (known && S_ISDIR(status.st_mode)) {
        close(fd);  // a folder is not an input file
        return -1;
    }
    input = fd;
    if (known && S_ISREG(status.st_mode)) {
        room->buffer = read_ahead_buffer;
        room->capacity = sizeof read_ahead_buffer;
    } else {
        // A FIFO or a device is read as it comes, so blocking is set back.
        room->buffer = nullptr;
        int flags = fcntl(fd, F_GETFL);
        if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return 0;
}

void platform_close_input() {
    close(input);
    input = -1;
}

long platform_refill(unsigned char* buffer, unsigned count) {
    ssize_t got;
    do {
        got = read(input, buffer, count);
    } while (got < 0 && errno == EINTR);
    return got < 0 ? -1 : static_cast<long>(got);
}

// One refill after another until all count bytes have come, the file ends or
// a refill fails.
long platform_read(unsigned char* buffer, unsigned count) {
    unsigned done = 0;
    long got = 1;
    while (done < count && got > 0) {
        got = platform_refill(buffer + done, count - done);
        if (got > 0) done += static_cast<unsigned>(got);
    }
    return got < 0 ? -1 : static_cast<long>(done);
}

int64_t platform_seek(int64_t offset, bool from_start) {
    off_t position = lseek(input, static_cast<off_t>(offset), from_start ? SEEK_SET : SEEK_CUR);
    return position < 0 ? -1 : static_cast<int64_t>(position);
}

// fstat, which WASI's C library makes fd_filestat_get; only a regular file
// has a size to tell.
int64_t platform_input_size() {
    struct stat status;
    if (fstat(input, &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return static_cast<int64_t>(status.st_size);
}

void platform_input_stamp(uint16_t* date, uint16_t* time) {
    *date = 0;
    *time = 0;
    struct stat status;
    if (fstat(input, &status) != 0) return;
    struct tm local;
    if (!platform_fd_local_time(status.st_mtime, &local)) return;
    int year = local.tm_year + 1900;
    if (year < 1980 || year > 2107) return;
    *date = static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    // A leap second (60) halves to 30, which the five-bit field still holds.
    *time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

bool platform_is_device(int stream, bool* is_device, int* error_code) {
    struct stat status;
    if (fstat(stream, &status) != 0) {
        *error_code = errno & 0xFF;
        return false;
    }
    *is_device = S_ISCHR(status.st_mode);
    return true;
}

bool platform_is_terminal(int stream) {
    return isatty(stream) == 1;
}

bool platform_same_file() {
    struct stat first;
    struct stat second;
    return fstat(kStandardOutput, &first) == 0 && fstat(kStandardError, &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

char* platform_output_buffer(unsigned* capacity) {
    static char buffer[kOutputBufferSize];
    *capacity = sizeof buffer;
    return buffer;
}
