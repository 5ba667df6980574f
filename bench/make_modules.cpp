// Writes the benchmark's modules into the folder given: for each table kind a
// module with COUNT entries (at most 32767, the largest the format allows),
// and a tiny one to compare them with.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fixture_writer.h"

using namespace fixture;

constexpr long kMost = 32767;  // the largest signed 16-bit count

int main(int argc, char** argv) {
    long count = argc == 3 ? strtol(argv[2], nullptr, 10) : 0;
    if (argc != 3 || count < 1 || count > kMost) {
        fprintf(stderr, "usage: make_modules FOLDER COUNT\n");
        return 2;
    }
    std::string folder = argv[1];
    std::string suffix = "-" + std::to_string(count) + ".LM";

    Module tiny;
    tiny.directory = Directory();
    tiny.symbols = SymbolTable();

    Module sections = tiny;
    for (int i = 0; i < count; i++) sections.sections.push_back({"SECTION", 0x80000000u, 512});

    Module directory = tiny;
    for (int i = 0; i < count; i++)
        directory.directory->entries.push_back(entry(static_cast<int16_t>(i), "MODULE", 0x01, 1024,
                                                     512, dos_time(12, 30), dos_date(1990, 1, 2),
                                                     0x0411));

    Module symbols = tiny;
    for (int i = 0; i < count; i++)
        symbols.symbols->symbols.push_back(
            symbol(0x01, 0x02, 3, static_cast<uint16_t>(i), 4, std::string(31, 'S')));

    bool ok = write_module(folder + "/tiny.LM", tiny) &&
              write_module(folder + "/sections" + suffix, sections) &&
              write_module(folder + "/directory" + suffix, directory) &&
              write_module(folder + "/symbols" + suffix, symbols);
    return ok ? 0 : 1;
}
