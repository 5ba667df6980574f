// diskroom's run in-process over drive queries of a test's choosing, its
// output caught in memory.
#ifndef TESTS_DISKROOM_IN_PROCESS_H
#define TESTS_DISKROOM_IN_PROCESS_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "diskroom.h"

struct Outcome {
    std::string out;
    int status;
};

// The words after the program's name are args.
inline Outcome run_queries(const DriveQueries& queries, std::vector<std::string> args) {
    args.insert(args.begin(), "diskroom");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    Outcome o;
    o.status = diskroom_run(static_cast<int>(argv.size()), argv.data(), queries, out);
    fclose(out);
    o.out.assign(text, size);
    free(text);
    return o;
}

#endif
