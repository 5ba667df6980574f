// The WebAssembly implementation of lmreport's system services, for a WASI
// command (wasm32-wasi, over wasi-libc), whose calls on descriptors are
// POSIX's: those it shares with the POSIX build (platform_fd.cpp) hold the
// input, the output and the paths. Paths are POSIX paths, resolved against
// the folders the host opens for the program (its preopens); lines end with
// LF.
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
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform.h"
#include "platform_fd.h"

namespace {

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

void platform_prepare_process(int*, char***) {
    // WASI has no signals: a write to a pipe whose reader has gone fails like
    // any other. The working folder is the one the host names.
    const char* folder = getenv("PWD");
    if (folder != nullptr && *folder == '/') chdir(folder);
}

// WASI's seek knows no holes: the file is read whole.
int64_t platform_find_data(int64_t, int64_t*) {
    return -1;
}

// Local time is UTC moved by the offset that LMREPORT_UTC_OFFSETS gives for
// the moment.
bool platform_fd_local_time(time_t seconds, struct tm* local) {
    long long offset;
    if (!utc_offset_at(static_cast<long long>(seconds), &offset)) return false;
    time_t local_seconds = static_cast<time_t>(seconds + offset);
    return gmtime_r(&local_seconds, local) != nullptr;
}
