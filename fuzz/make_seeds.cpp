// Writes the fuzzers' seed inputs into the folder given: the report seeds
// (the layout of report_words.h: the words, then a module, one for each
// table kind and for each way a command line reads) into corpus/, and the
// diskroom seeds (the layout of diskroom_fuzz.cpp) into diskroom_corpus/.
// `make_seeds fuzz` regenerates the committed seeds.
#include <cstdio>
#include <string>
#include <vector>

#include "example_module.h"
#include "fixture_writer.h"

using namespace fixture;

namespace {

// The report input's flags beside the word count.
constexpr unsigned kOnlyTried = 0x08;
constexpr unsigned kPosixSeparators = 0x10;

// The diskroom input's flags beside the word count.
constexpr unsigned kDirectoryFails = 0x08;
constexpr unsigned kFreeFails = 0x10;

bool write_bytes(const std::string& path, const Bytes& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    bool ok = f != nullptr && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f != nullptr && fclose(f) != 0) ok = false;
    if (!ok) perror(path.c_str());
    return ok;
}

void put_words(Bytes& bytes, const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        bytes.insert(bytes.end(), word.begin(), word.end());
        bytes.push_back(0);
    }
}

Bytes report_input(unsigned flags, const std::vector<std::string>& words, const Bytes& image) {
    Bytes bytes = {static_cast<unsigned char>(flags | words.size())};
    put_words(bytes, words);
    bytes.insert(bytes.end(), image.begin(), image.end());
    return bytes;
}

Bytes diskroom_input(unsigned flags, uint64_t free_bytes, const std::vector<std::string>& words,
                     const std::string& directory) {
    Bytes bytes = {static_cast<unsigned char>(flags | words.size())};
    for (int i = 0; i < 8; i++) bytes.push_back(static_cast<unsigned char>(free_bytes >> (8 * i)));
    put_words(bytes, words);
    bytes.insert(bytes.end(), directory.begin(), directory.end());
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    std::string corpus = std::string(argv[1]) + "/corpus/";
    std::string diskroom = std::string(argv[1]) + "/diskroom_corpus/";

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

    const Bytes full = build(example_module());
    struct Seed {
        const char* file;
        Bytes bytes;
    };
    const Seed report_seeds[] = {
        {"header", report_input(0, {"HEADER"}, build(header))},
        {"sections", report_input(0, {"--json", "SECTIONS.LM", "d"}, build(sections))},
        {"directory", report_input(0, {"DIR", "~DIR", "d"}, build(directory))},
        {"symbols",
         report_input(kPosixSeparators, {"./SYMBOLS", "d", "s", "~SYMBOLS-1"}, build(symbols))},
        {"full", report_input(0, {"PAYROLL", "dir", "sym", "~PAYROLL-1"}, full)},
        {"dos_path", report_input(0, {"OLD.DIR\\PROG", "d", "s"}, full)},
        {"posix_path", report_input(kPosixSeparators, {"OLD.DIR/PROG", "d"}, full)},
        {"missing", report_input(kOnlyTried, {"MISSING", "d", "s"}, full)},
        {"no_name", report_input(0, {}, full)},
        {"json_only", report_input(0, {"--json"}, full)},
        {"help", report_input(0, {"--help"}, full)},
        {"version", report_input(0, {"--version"}, full)},
        // The longest name that is tried, with ".LM" one short of a path's
        // room, and one longer, which is refused without an attempt; no module.
        {"longest_name", report_input(0, {std::string(4092, 'N')}, {})},
        {"too_long_name", report_input(0, {std::string(4093, 'N')}, {})},
    };
    const Seed diskroom_seeds[] = {
        {"room", diskroom_input(0, 1000, {"C", "999"}, "TOOLS")},
        {"json", diskroom_input(0, 1u << 31, {"--json", "./build", " -1K"}, "SRV\\BACKUP")},
        {"dot", diskroom_input(0, 5, {"d", "4", "extra"}, "TOOLS.OLD")},
        {"no_directory", diskroom_input(kDirectoryFails, 0, {".", "0"}, "")},
        {"no_free", diskroom_input(kFreeFails, 7, {"z", "9223372036854775808"}, "A")},
        {"help", diskroom_input(0, 0, {"--help"}, "")},
    };
    bool ok = true;
    for (const Seed& seed : report_seeds) ok = write_bytes(corpus + seed.file, seed.bytes) && ok;
    for (const Seed& seed : diskroom_seeds)
        ok = write_bytes(diskroom + seed.file, seed.bytes) && ok;
    return ok ? 0 : 1;
}
