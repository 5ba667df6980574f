// The in-memory platform layer.
#include "memory_platform.h"

#include <cstring>

#include "platform.h"

namespace memory_platform {
namespace {

struct File {
    std::string name;
    std::vector<unsigned char> bytes;
    uint16_t date = 0;
    uint16_t time = 0;
};

struct State {
    std::vector<File> files;
    const File* open_file = nullptr;
    int64_t position = 0;
    int seek_failure = 0;
    int read_failure = 0;
    int seeks = 0;
    int reads = 0;
    std::vector<unsigned> sizes;
    bool query_works = true;
    bool is_device = false;
    int error_code = 0;
    std::string opened;
    std::string separators = "\\:";
    bool same_file = false;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void reset() {
    state() = State();
}

void add_file(const std::string& name, const std::vector<unsigned char>& bytes, uint16_t date,
              uint16_t time) {
    state().files.push_back(File{name, bytes, date, time});
}

void add_file(const std::string& name, const unsigned char* bytes, size_t size) {
    state().files.push_back(File{name, std::vector<unsigned char>(bytes, bytes + size), 0, 0});
}

void fail_seek(int n) {
    state().seek_failure = n;
}
void fail_read(int n) {
    state().read_failure = n;
}

void set_path_separators(const char* separators) {
    state().separators = separators;
}

void set_same_file(bool same) {
    state().same_file = same;
}

void set_device(bool query_works, bool is_device, int error_code) {
    state().query_works = query_works;
    state().is_device = is_device;
    state().error_code = error_code;
}

int seek_calls() {
    return state().seeks;
}
int read_calls() {
    return state().reads;
}
std::vector<unsigned> read_sizes() {
    return state().sizes;
}
std::string last_opened() {
    return state().opened;
}

}  // namespace memory_platform

using memory_platform::state;

namespace {

constexpr int kHandle = 5;

int64_t seek_to(int64_t position) {
    auto& s = state();
    s.seeks++;
    if (s.seeks == s.seek_failure || position < 0) return -1;
    s.position = position;
    return position;
}

}  // namespace

const char* platform_path_separators() {
    return state().separators.c_str();
}

int platform_open_input(const char* name) {
    auto& s = state();
    s.opened = name;
    for (const auto& file : s.files) {
        if (file.name == name) {
            s.open_file = &file;
            s.position = 0;
            return kHandle;
        }
    }
    return -1;
}

void platform_close(int) {
    state().open_file = nullptr;
}

long platform_read(int handle, unsigned char* buffer, unsigned count) {
    auto& s = state();
    s.reads++;
    s.sizes.push_back(count);
    if (handle != kHandle || s.open_file == nullptr || s.reads == s.read_failure) return -1;
    int64_t size = static_cast<int64_t>(s.open_file->bytes.size());
    int64_t available = s.position < size ? size - s.position : 0;
    long got = static_cast<int64_t>(count) < available ? static_cast<long>(count)
                                                       : static_cast<long>(available);
    if (got > 0) memcpy(buffer, s.open_file->bytes.data() + s.position, static_cast<size_t>(got));
    s.position += got;
    return got;
}

int64_t platform_seek_start(int, int64_t offset) {
    return seek_to(offset);
}

int64_t platform_seek_current(int, int64_t offset) {
    return seek_to(state().position + offset);
}

void file_stamp(int, uint16_t* date, uint16_t* time) {
    const auto* file = state().open_file;
    *date = file ? file->date : 0;
    *time = file ? file->time : 0;
}

bool platform_is_device(FILE*, bool* is_device, int* error_code) {
    auto& s = state();
    *is_device = s.is_device;
    *error_code = s.error_code;
    return s.query_works;
}

bool platform_same_file(FILE*, FILE*) {
    return state().same_file;
}

void platform_buffer_output(FILE*) {}
