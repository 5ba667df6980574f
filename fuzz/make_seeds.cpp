// Writes the fuzzer's seed corpus, one module per table kind, into the folder
// given. `make_seeds fuzz/corpus` regenerates the committed seeds.
#include <cstdio>
#include <string>

#include "example_module.h"
#include "fixture_writer.h"

using namespace fixture;

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];

    Module header;
    header.header.module_name = "HEADER";
    header.header.attribute_flags = 0xFF;
    header.header.version_number = 7;

    Module sections;
    sections.sections = {{"CODE", 0x80000000u, 100}, {"DATA", 0x40000000u, 1}};

    Module directory;
    Directory d;
    d.entries = {entry(1, "ONE", 0x01, 10, 20, dos_time(1, 2), dos_date(1990, 3, 4), 0x0411),
                 entry(-2, "TWOTWOTW", 0xFF, 65535, 0, 0, 0, 1001)};
    directory.directory = d;

    Module symbols;
    SymbolTable t;
    t.words = {1, 2, 3};
    t.symbols = {symbol(1, 2, 3, 0x2B0, 4, "START", 2),
                 symbol(0, 0, 0, 0, 0, std::string(31, 'X'))};
    symbols.symbols = t;

    bool ok = write_module(folder + "/header.LM", header) &&
              write_module(folder + "/sections.LM", sections) &&
              write_module(folder + "/directory.LM", directory) &&
              write_module(folder + "/symbols.LM", symbols) &&
              write_module(folder + "/full.LM", example_module());
    return ok ? 0 : 1;
}
