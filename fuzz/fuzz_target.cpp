// The report fuzz target: the input bytes as the load module, with both
// listings asked for, once untagged and once tagged, over the in-memory
// platform, output discarded.
#include "fuzz_target.h"

#include <cstdio>
#include <cstdlib>

#include "memory_platform.h"
#include "run.h"

namespace {

// Every status a run over a readable file can end with.
bool is_known_status(int status) {
    switch (status) {
        case 0:
        case 9:
        case 10:
        case 11:
        case 37:
        case 38:
        case 109:
        case 110:
        case 111:
        case 209:
        case 210:
        case 211:
        case 212:
        case 213:
        case 214:
        case 215:
        case 216:
        case 225:
        case 226:
        case 227:
            return true;
        default:
            return false;
    }
}

void run_once(char** argv, int argc) {
    FILE* out = fopen("/dev/null", "w");
    FILE* err = fopen("/dev/null", "w");
    if (out == nullptr || err == nullptr) abort();
    int status = lmreport_run(argc, argv, out, err);
    if (!is_known_status(status)) {
        fprintf(stderr, "unexpected exit status %d\n", status);
        abort();
    }
}

}  // namespace

void fuzz_input(const uint8_t* data, size_t size) {
    memory_platform::reset();
    memory_platform::add_file("FUZZ.LM", data, size);
    char program[] = "lmreport";
    char name[] = "FUZZ.LM";
    char directory[] = "d";
    char symbols[] = "s";
    char tag[] = "~FUZZ";
    char* plain[] = {program, name, directory, symbols, nullptr};
    char* tagged[] = {program, name, tag, directory, symbols, nullptr};
    run_once(plain, 4);
    run_once(tagged, 5);
}
