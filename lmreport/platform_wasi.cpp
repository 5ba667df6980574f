// The WebAssembly implementation of lmreport's system services, for a WASI
// command (wasm32-wasi, over wasi-libc). Paths are POSIX paths, resolved
// against the folders the host opens for the program (its preopens); lines
// end with LF.
//
// Two things WASI leaves to its host come from the environment:
// - PWD, the working folder: a relative name is resolved against it, where
//   WASI itself knows none (without PWD, against "/").
// - LMREPORT_UTC_OFFSETS, local time: WASI gives times in UTC only, and no
//   time zone. The variable holds whole numbers separated by blanks,
//   "O0 T1 O1 T2 O2 ...": O0 is local time's offset from UTC in seconds (east
//   positive), and each Tn Om pair says that from Tn seconds after
//   1970-01-01 00:00 UTC on the offset is Om; the Tn ascend. Without the
//   variable local time is UTC; with one that does not read so, the stamp
//   cannot be had.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform.h"

namespace {

int input = -1;  // the open input's descriptor

// A regular file is read ahead 64 KiB at a time, as on POSIX: each read is a
// call out of the module into its host.
unsigned char read_ahead_buffer[65536];

// One whole number of LMREPORT_UTC_OFFSETS at *text, blanks before it
// skipped; false at the end of the text or at anything else.
bool next_number(const char** text, long long* value) {
    while (**text == ' ') ++*text;
    if (**text == '\0') return false;
    char* end;
    errno = 0;
    *value = strtoll(*text, &end, 10);
    if (end == *text || errno != 0 || (*end != ' ' && *end != '\0')) return false;
    *text = end;
    return true;
}

// The offset of local time from UTC, in seconds, at the given time of UTC,
// from LMREPORT_UTC_OFFSETS; false when the variable does not read as its
// rule says.
bool utc_offset_at(long long seconds, long long* offset) {
    const char* text = getenv("LMREPORT_UTC_OFFSETS");
    *offset = 0;
    if (text == nullptr) return true;
    if (!next_number(&text, offset)) return false;
    long long previous = 0;
    bool first = true;
    long long from;
    while (next_number(&text, &from)) {
        long long next;
        if (!next_number(&text, &next) || (!first && from <= previous)) return false;
        if (seconds >= from) *offset = next;
        previous = from;
        first = false;
    }
    while (*text == ' ') ++text;
    return *text == '\0';
}

}  // namespace

// "/" is the separator; "\\" and ":" keep the rule DOS users know.
const char* platform_path_separators() {
    return "\\:/";
}

void platform_prepare_process(int*, char***) {
    // WASI has no signals: a write to a pipe whose reader has gone fails like
    // any other. The working folder is the one the host names.
    const char* folder = getenv("PWD");
    if (folder != nullptr && *folder == '/') chdir(folder);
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

long platform_read(unsigned char* buffer, unsigned count) {
    unsigned done = 0;
    while (done < count) {
        ssize_t got = read(input, buffer + done, count - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        done += static_cast<unsigned>(got);
    }
    return static_cast<long>(done);
}

long platform_refill(unsigned char* buffer, unsigned count) {
    ssize_t got;
    do {
        got = read(input, buffer, count);
    } while (got < 0 && errno == EINTR);
    return got < 0 ? -1 : static_cast<long>(got);
}

int64_t platform_seek(int64_t offset, bool from_start) {
    off_t position = lseek(input, static_cast<off_t>(offset), from_start ? SEEK_SET : SEEK_CUR);
    return position < 0 ? -1 : static_cast<int64_t>(position);
}

// WASI's seek knows no holes: the file is read whole.
int64_t platform_find_data(int64_t, int64_t*) {
    return -1;
}

void platform_input_stamp(uint16_t* date, uint16_t* time) {
    *date = 0;
    *time = 0;
    struct stat status;
    if (fstat(input, &status) != 0) return;
    long long seconds = static_cast<long long>(status.st_mtim.tv_sec);
    long long offset;
    if (!utc_offset_at(seconds, &offset)) return;
    struct tm local;
    time_t local_seconds = static_cast<time_t>(seconds + offset);
    if (gmtime_r(&local_seconds, &local) == nullptr) return;
    int year = local.tm_year + 1900;
    if (year < 1980 || year > 2107) return;
    *date = static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    *time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

bool platform_line_end_is_crlf() {
    return false;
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

bool platform_write(int stream, const char* bytes, unsigned count) {
    while (count > 0) {
        ssize_t put = write(stream, bytes, count);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes += put;
        count -= static_cast<unsigned>(put);
    }
    return true;
}

bool platform_close_output(int stream) {
    return close(stream) == 0;
}
