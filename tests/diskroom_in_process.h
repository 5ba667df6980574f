// diskroom's run in-process over drive queries of a test's choosing, its
// standard output written through a double of the output streams' system
// side that holds the bytes in memory.
#ifndef TESTS_DISKROOM_IN_PROCESS_H
#define TESTS_DISKROOM_IN_PROCESS_H

#include <string>
#include <vector>

#include "diskroom.h"

struct Outcome {
    std::string out;
    int status;
};

namespace diskroom_in_process {

inline std::string& captured() {
    static std::string bytes;
    return bytes;
}

inline bool write_captured(int stream, const char* bytes, unsigned count) {
    if (stream != kStandardOutput) return false;
    captured().append(bytes, count);
    return true;
}

inline bool close_captured(int) {
    return true;
}

}  // namespace diskroom_in_process

// diskroom_run over argc words at argv, as main runs it: standard output
// started over a buffer of main's size on POSIX and DOS, the run, then
// written out and closed.
inline Outcome run_in_process(int argc, char** argv, const DriveQueries& queries) {
    using namespace diskroom_in_process;
    captured().clear();
    static const OutputSystem system = {false, write_captured, close_captured};
    static char buffer[4096];
    OutputStream out;
    output_start(&out, &system, kStandardOutput, buffer, sizeof buffer);
    Outcome o;
    o.status = diskroom_run(argc, argv, queries, &out);
    output_close(&out);
    o.out = captured();
    return o;
}

// The words after the program's name are args.
inline Outcome run_queries(const DriveQueries& queries, std::vector<std::string> args) {
    args.insert(args.begin(), "diskroom");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    return run_in_process(static_cast<int>(args.size()), argv.data(), queries);
}

#endif
