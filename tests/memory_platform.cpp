// The in-memory platform layer.
#include "memory_platform.h"

#include <algorithm>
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
    ReadAheadSize size = kNative;
    int seek_failure = 0;
    int read_failure = 0;
    int64_t bad_from = -1;
    int64_t bad_to = -1;
    int seeks = 0;
    int reads = 0;
    std::vector<unsigned> sizes;
    bool query_works = true;
    bool is_device = false;
    int error_code = 0;
    bool terminal = false;
    bool error_terminal = false;
    bool crlf = false;
    unsigned output_capacity = 65536;
    std::string separators = "\\:";
    bool bare_names = false;
    struct Stream {
        std::string bytes;
        int writes = 0;
        bool failing = false;
        bool closed = false;
    } streams[3];
    std::string both;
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

void set_read_ahead(ReadAheadSize size) {
    state().size = size;
}

void fail_seek(int n) {
    state().seek_failure = n;
}
void fail_read(int n) {
    state().read_failure = n;
}
void fail_bytes(int64_t from, int64_t to) {
    state().bad_from = from;
    state().bad_to = to;
}

void set_path_separators(const char* separators) {
    state().separators = separators;
}

void set_bare_names(bool tried) {
    state().bare_names = tried;
}

void set_device(bool query_works, bool is_device, int error_code) {
    state().query_works = query_works;
    state().is_device = is_device;
    state().error_code = error_code;
}

void set_terminal(bool output, bool error) {
    state().terminal = output;
    state().error_terminal = error;
}

void set_crlf(bool crlf) {
    state().crlf = crlf;
}

void set_output_buffer(unsigned capacity) {
    state().output_capacity = capacity;
}

void new_streams() {
    for (auto& stream : state().streams) {
        stream.bytes.clear();
        stream.writes = 0;
        stream.closed = false;
    }
    state().both.clear();
}

void fail_writes(int stream) {
    state().streams[stream].failing = true;
}

std::string written(int stream) {
    return state().streams[stream].bytes;
}

std::string both_in_order() {
    return state().both;
}

int write_calls(int stream) {
    return state().streams[stream].writes;
}

bool closed(int stream) {
    return state().streams[stream].closed;
}

std::vector<unsigned> read_sizes() {
    return state().sizes;
}

}  // namespace memory_platform

using memory_platform::state;

namespace {

// The room the reader reads ahead in, as large as the largest size tested.
unsigned char read_ahead_buffer[65536];

// One read of the file: at most count bytes from the position.
long read_file(unsigned char* buffer, unsigned count) {
    auto& s = state();
    s.reads++;
    s.sizes.push_back(count);
    if (s.open_file == nullptr || s.reads == s.read_failure) return -1;
    int64_t size = static_cast<int64_t>(s.open_file->bytes.size());
    int64_t end = s.position + static_cast<int64_t>(count);
    if (count > 0 && s.bad_from >= 0 && s.position < s.bad_to && end > s.bad_from) return -1;
    int64_t available = s.position < size ? size - s.position : 0;
    long got = static_cast<int64_t>(count) < available ? static_cast<long>(count)
                                                       : static_cast<long>(available);
    if (got > 0) memcpy(buffer, s.open_file->bytes.data() + s.position, static_cast<size_t>(got));
    s.position += got;
    return got;
}

}  // namespace

const char* platform_path_separators() {
    return state().separators.c_str();
}

bool platform_tries_bare_name() {
    return state().bare_names;
}

int platform_open_input(const char* name, ReadAheadRoom* room) {
    auto& s = state();
    for (const auto& file : s.files) {
        if (file.name == name) {
            s.open_file = &file;
            s.position = 0;
            room->buffer = s.size.capacity == 0 ? nullptr : read_ahead_buffer;
            room->capacity = s.size.capacity;
            return 0;
        }
    }
    return -1;
}

void platform_close_input() {
    state().open_file = nullptr;
}

long platform_read(unsigned char* buffer, unsigned count) {
    return read_file(buffer, count);
}

long platform_refill(unsigned char* buffer, unsigned count) {
    unsigned most = state().size.most_per_read;
    return read_file(buffer, most != 0 ? std::min(count, most) : count);
}

int64_t platform_seek(int64_t offset, bool from_start) {
    auto& s = state();
    s.seeks++;
    int64_t position = from_start ? offset : s.position + offset;
    if (s.seeks == s.seek_failure || position < 0) return -1;
    s.position = position;
    return position;
}

// The files in memory have no holes.
int64_t platform_find_data(int64_t, int64_t*) {
    return -1;
}

int64_t platform_input_size() {
    const auto* file = state().open_file;
    return file ? static_cast<int64_t>(file->bytes.size()) : -1;
}

void platform_input_stamp(uint16_t* date, uint16_t* time) {
    const auto* file = state().open_file;
    *date = file ? file->date : 0;
    *time = file ? file->time : 0;
}

bool platform_is_device(int, bool* is_device, int* error_code) {
    auto& s = state();
    *is_device = s.is_device;
    *error_code = s.error_code;
    return s.query_works;
}

bool platform_is_terminal(int stream) {
    return stream == kStandardError ? state().error_terminal : state().terminal;
}

bool platform_same_file() {
    return false;
}

char* platform_output_buffer(unsigned* capacity) {
    static char buffer[65536];
    *capacity = std::min<unsigned>(state().output_capacity, sizeof buffer);
    return buffer;
}

namespace {

bool write_stream(int stream, const char* bytes, unsigned count) {
    auto& s = state().streams[stream];
    s.writes++;
    if (s.failing || s.closed) return false;
    s.bytes.append(bytes, count);
    state().both.append(bytes, count);
    return true;
}

bool close_stream(int stream) {
    auto& s = state().streams[stream];
    bool was_open = !s.closed;
    s.closed = true;
    return was_open && !s.failing;
}

}  // namespace

// The streams held in memory, with the line end the test sets.
const OutputSystem* output_system() {
    static OutputSystem system;
    system = {state().crlf, write_stream, close_stream};
    return &system;
}
