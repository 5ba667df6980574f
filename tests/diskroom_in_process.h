// diskroom's run in-process over drive queries of a test's choosing, its
// standard output written through a double of the output streams' system
// side that holds the bytes in memory, or whose every write fails.
#ifndef TESTS_DISKROOM_IN_PROCESS_H
#define TESTS_DISKROOM_IN_PROCESS_H

#include <string>
#include <vector>

#include "diskroom.h"

struct Outcome {
    std::string out;  // the bytes written; none when the writes fail
    int status;
    int writes;   // the writes asked of the system
    bool closed;  // output_close answered success
};

namespace diskroom_in_process {

struct Captured {
    std::string bytes;
    int writes = 0;
    bool failing = false;
};

inline Captured& captured() {
    static Captured held;
    return held;
}

inline bool write_captured(int stream, const char* bytes, unsigned count) {
    Captured& c = captured();
    c.writes++;
    if (c.failing || stream != kStandardOutput) return false;
    c.bytes.append(bytes, count);
    return true;
}

inline bool close_captured(int) {
    return true;
}

}  // namespace diskroom_in_process

// How the run's standard output is written: the line end, the buffer's room
// (main's on POSIX and DOS unless set), and whether every write fails.
struct OutputDouble {
    bool crlf = false;
    unsigned capacity = 4096;
    bool failing = false;
};

// diskroom_run over argc words at argv, as main runs it: standard output
// started, the run, then written out and closed.
inline Outcome run_in_process(int argc, char** argv, const DriveQueries& queries,
                              const OutputDouble& output = {}) {
    using namespace diskroom_in_process;
    captured() = Captured{};
    captured().failing = output.failing;
    const OutputSystem system = {output.crlf, write_captured, close_captured};
    std::vector<char> buffer(output.capacity);
    OutputStream out;
    output_start(&out, &system, kStandardOutput, buffer.data(), output.capacity);
    Outcome o;
    o.status = diskroom_run(argc, argv, queries, &out);
    o.closed = output_close(&out);
    o.out = captured().bytes;
    o.writes = captured().writes;
    return o;
}

// The words after the program's name are args.
inline Outcome run_queries(const DriveQueries& queries, std::vector<std::string> args,
                           const OutputDouble& output = {}) {
    args.insert(args.begin(), "diskroom");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    return run_in_process(static_cast<int>(args.size()), argv.data(), queries, output);
}

#endif
