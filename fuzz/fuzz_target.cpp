// The report fuzz target: the input bytes as the load module, with both
// listings asked for, once untagged and once tagged, through the real reader
// and its read-ahead over the in-memory file, at the native and at the DOS
// buffer size, output discarded.
#include "fuzz_target.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "expected_report.h"
#include "memory_platform.h"
#include "run.h"

namespace {

bool is_known_status(int status) {
    const std::vector<int>& known = expected::kReportStatuses;
    return std::find(known.begin(), known.end(), status) != known.end();
}

void run_once(char** argv, int argc) {
    memory_platform::new_streams();
    int status = lmreport_run(argc, argv);
    if (!is_known_status(status)) {
        fprintf(stderr, "unexpected exit status %d\n", status);
        abort();
    }
}

}  // namespace

void fuzz_input(const uint8_t* data, size_t size) {
    char program[] = "lmreport";
    char name[] = "FUZZ.LM";
    char directory[] = "d";
    char symbols[] = "s";
    char tag[] = "~FUZZ";
    char* plain[] = {program, name, directory, symbols, nullptr};
    char* tagged[] = {program, name, tag, directory, symbols, nullptr};
    for (const auto& read_ahead : {memory_platform::kNative, memory_platform::kDos}) {
        memory_platform::reset();
        memory_platform::set_read_ahead(read_ahead);
        memory_platform::add_file("FUZZ.LM", data, size);
        run_once(plain, 4);
        run_once(tagged, 5);
    }
}
