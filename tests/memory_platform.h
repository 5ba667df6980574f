// A test double of lmreport's platform layer: files held in memory, and
// failures of a chosen seek or read on request, for the faults a real file
// cannot be made to show. It also serves the fuzzer, which runs in-process.
#ifndef TESTS_MEMORY_PLATFORM_H
#define TESTS_MEMORY_PLATFORM_H

#include <cstdint>
#include <string>
#include <vector>

namespace memory_platform {

// Forgets every file, failure and count.
void reset();

// Adds a file that platform_open_input can open by this exact name.
void add_file(const std::string& name, const std::vector<unsigned char>& bytes, uint16_t date = 0,
              uint16_t time = 0);
void add_file(const std::string& name, const unsigned char* bytes, size_t size);

// The n-th seek (1 for the first, of either kind) or read of the run reports
// failure; 0 means none fails.
void fail_seek(int n);
void fail_read(int n);

// The characters that end a path component; "\\:" (the DOS rule) unless set.
void set_path_separators(const char* separators);

// Whether standard output and standard error count as one file; false
// unless set.
void set_same_file(bool same);

// What the device test of standard output answers.
void set_device(bool query_works, bool is_device, int error_code = 0);

int seek_calls();
int read_calls();
std::vector<unsigned> read_sizes();
std::string last_opened();

}  // namespace memory_platform

#endif
