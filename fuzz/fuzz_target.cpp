// The report fuzz target: the input bytes as the load module, with both
// listings asked for, once untagged and once tagged, through the real reader
// and its read-ahead over the in-memory file, at the native and at the DOS
// buffer size, the text output discarded; and once more with --json, whose
// output must be one valid JSON document (UTF-8 included) with the status
// of the text run.
#include "fuzz_target.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "expected_report.h"
#include "memory_platform.h"
#include "run.h"

namespace {

bool is_known_status(int status) {
    const std::vector<int>& known = expected::kReportStatuses;
    return std::find(known.begin(), known.end(), status) != known.end();
}

int run_once(char** argv, int argc) {
    memory_platform::new_streams();
    int status = lmreport_run(argc, argv);
    if (!is_known_status(status)) {
        fprintf(stderr, "unexpected exit status %d\n", status);
        abort();
    }
    return status;
}

void run_json(char** argv, int argc, int text_status) {
    int status = run_once(argv, argc);
    std::string out = memory_platform::written(1);
    nlohmann::json doc = nlohmann::json::parse(out, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        fprintf(stderr, "--json wrote no valid JSON document:\n%s\n", out.c_str());
        abort();
    }
    if (status != text_status || doc["status"] != status) {
        fprintf(stderr, "--json ended with %d, the text run with %d\n", status, text_status);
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
    char json[] = "--json";
    char* plain[] = {program, name, directory, symbols, nullptr};
    char* tagged[] = {program, name, tag, directory, symbols, nullptr};
    char* document[] = {program, json, name, tag, directory, symbols, nullptr};
    for (const auto& read_ahead : {memory_platform::kNative, memory_platform::kDos}) {
        memory_platform::reset();
        memory_platform::set_read_ahead(read_ahead);
        memory_platform::add_file("FUZZ.LM", data, size);
        run_once(plain, 4);
        int status = run_once(tagged, 5);
        run_json(document, 6, status);
    }
}
