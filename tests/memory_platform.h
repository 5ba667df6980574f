// A test double of lmreport's platform layer: files held in memory as raw
// files under the real reader and its read-ahead, at the native or the DOS
// buffer size or read as they come, with failures of a chosen seek or read,
// or of the bytes of a region, for the faults a real file cannot be made to
// show. It also serves the fuzzer, which runs in-process.
#ifndef TESTS_MEMORY_PLATFORM_H
#define TESTS_MEMORY_PLATFORM_H

#include <cstdint>
#include <string>
#include <vector>

namespace memory_platform {

// Forgets every file, failure and count; files are read ahead as natively.
void reset();

// Adds a file that platform_open_input can open by this exact name, with the
// packed date and time words of its last write.
void add_file(const std::string& name, const std::vector<unsigned char>& bytes, uint16_t date = 0,
              uint16_t time = 0);
void add_file(const std::string& name, const unsigned char* bytes, size_t size);

// How the opened file is read: ahead in a buffer of capacity bytes, with
// single reads of at most most_per_read bytes (0: no limit), or with
// capacity 0 as it comes, every read and seek of the reader reaching the
// file.
struct ReadAheadSize {
    unsigned capacity;
    unsigned most_per_read;
};
constexpr ReadAheadSize kNative = {65536, 0};
constexpr ReadAheadSize kDos = {16384, 32768};
constexpr ReadAheadSize kAsItComes = {0, 0};
void set_read_ahead(ReadAheadSize size);

// The n-th seek (1 for the first, of either kind) or read of the file
// reports failure; 0 means none fails.
void fail_seek(int n);
void fail_read(int n);

// Every read that touches a byte from offset from up to (not including) to
// fails.
void fail_bytes(int64_t from, int64_t to);

// The characters that end a path component; "\\:" (the DOS rule) unless set.
void set_path_separators(const char* separators);

// Whether a name that does not open as the default extension's rule makes
// it is tried bare, as POSIX does; not unless set, as on DOS.
void set_bare_names(bool tried);

// What the device test of standard output answers, and whether it is a
// terminal, and standard error.
void set_device(bool query_works, bool is_device, int error_code = 0);
void set_terminal(bool output, bool error = false);

// Whether text lines end with CR LF, as on Windows and DOS; LF unless set.
void set_crlf(bool crlf);

// The size of standard output's buffer (at most 65536; 65536 unless set).
void set_output_buffer(unsigned capacity);

// Gives the next run empty, open streams, as a new process has, keeping
// failing writes as set.
void new_streams();

// Every write to the stream (1 or 2) from then on fails.
void fail_writes(int stream);

// The bytes written to the stream (1 or 2), the number of writes, and
// whether it was closed.
std::string written(int stream);
std::string both_in_order();  // the writes to both, in the order they were made
int write_calls(int stream);
bool closed(int stream);

// The count of every read that reached the file, in order.
std::vector<unsigned> read_sizes();

}  // namespace memory_platform

#endif
