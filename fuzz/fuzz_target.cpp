// The report fuzz target over the in-memory platform: the input's words (the
// layout is in report_words.h) as the command line and its module as the
// file the name opens, through the real reader and its read-ahead at the
// native and at the DOS buffer size. The native runs are checked as
// check_report_runs says; the runs at the DOS size must write the same bytes
// and end with the same statuses. The module is held under the name the run
// opens, found by the rule of the separators the input chooses (the DOS
// rule, "\\" and ":", or POSIX's, "/" as well, where a name that opens
// nothing so is tried bare too), unless the input says the name is only
// tried. The open itself is the double's; the POSIX target (posix_fuzz.cpp)
// takes the name through the real one.
#include "fuzz_target.h"

#include <string>

#include "memory_platform.h"
#include "platform.h"
#include "report_words.h"
#include "run.h"

namespace {

RunResult run_in_memory(int argc, char** argv) {
    memory_platform::new_streams();
    int status = lmreport_run(argc, argv);
    return RunResult{status, memory_platform::written(1), memory_platform::written(2)};
}

}  // namespace

void fuzz_input(const uint8_t* data, size_t size) {
    ReportInput input = parse_report_input(data, size);
    const char* separators = input.posix_separators ? "\\:/" : "\\:";
    ReportRuns native;
    for (const auto& read_ahead : {memory_platform::kNative, memory_platform::kDos}) {
        memory_platform::reset();
        memory_platform::set_read_ahead(read_ahead);
        memory_platform::set_path_separators(separators);
        memory_platform::set_bare_names(input.posix_separators);
        bool name_opens = false;
        if (!input.words.empty() && input.make_file) {
            std::string name = with_default_extension(input.words[0].data(), separators);
            memory_platform::add_file(name, input.module, input.module_size);
            name_opens = name.size() < kPathCapacity;
        }
        ReportRuns runs = run_report(input, run_in_memory);
        if (read_ahead.capacity == memory_platform::kNative.capacity) {
            check_report_runs(input, runs, name_opens);
            native = runs;
        } else {
            check_same_runs(native, runs, "the DOS buffer size gave another run than the native");
        }
    }
}
