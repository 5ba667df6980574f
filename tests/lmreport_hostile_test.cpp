// The built lmreport on damaged and foreign files: a rich module cut at every
// length ends with the error number the cut position implies, and files of
// random bytes, offsets into the header or onto the last byte, and tables cut
// short of their counts end with their numbers and nothing else on standard
// error. Under the sanitizer build any report there would also fail these.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "errors.h"
#include "module_run.h"

using namespace fixture;
using namespace expected;

namespace {

// The end of text as long as expected, so a mismatch shows both whole.
std::string tail(const std::string& text, const std::string& expected) {
    return text.size() < expected.size() ? text : text.substr(text.size() - expected.size());
}

class Hostile : public ModuleRun {};

// Header, code sections, a directory, and a symbol table with a word table and
// filler bytes before the first and the third record.
Module rich_module() {
    Module m;
    m.header.module_name = "RICH";
    m.sections = {{"CODE", 0x80000000u, 100}, {"MORE", 0, 2}};
    Directory d;
    d.entries = {entry(1, "ONE", 1, 2, 3, 0, 0, 0x0411), entry(2, "TWO", 0, 0, 0, 0, 0, 0)};
    m.directory = d;
    SymbolTable t;
    t.words = {0x1111, 0x2222};
    t.symbols = {symbol(1, 2, 3, 4, 5, "ALPHA", 2), symbol(0, 0, 0, 0, 0, "B"),
                 symbol(0, 0, 0, 0, 0, std::string(31, 'C'), 1)};
    m.symbols = t;
    return m;
}

// The status a run over the module's first `length` bytes must end with,
// worked out from where each part lies.
int status_for_cut(size_t length, const Module& m, const Layout& at) {
    if (length < 64) return 10;
    for (size_t i = 0; i < m.sections.size(); i++)
        if (length < 64 + 32 * (i + 1)) return 38;
    if (length < at.directory + 4) return 110;
    for (size_t j = 0; j < m.directory->entries.size(); j++)
        if (length < at.directory + 4 + 30 * (j + 1)) return 110;
    if (length < at.symbol_table + 6) return 210;
    // p: the byte already read ahead, the first filler or length byte of a record.
    size_t p = at.symbol_table + 6 + 2 * m.symbols->words.size();
    if (length <= p) return 213;
    for (const Symbol& s : m.symbols->symbols) {
        size_t length_byte = p + s.fillers_before;
        if (length <= length_byte) return 214;
        size_t after = length_byte + 1 + 8 + s.name.size();  // fetched with the record
        if (length <= after) return 216;
        p = after;
    }
    if (length < p + 1 + 2) return 226;  // the end mark after the final zero
    return 0;
}

TEST_F(Hostile, EveryCutEndsWithTheNumberItsPositionImplies) {
    Module m = rich_module();
    Layout at;
    Bytes full = build(m, &at);
    ASSERT_EQ(status_for_cut(full.size(), m, at), 0);
    std::vector<Bytes> cuts;
    for (size_t length = 0; length <= full.size(); length++)
        cuts.emplace_back(full.begin(), full.begin() + static_cast<long>(length));
    std::vector<RunResult> results = run_all(cuts, "C");
    for (size_t length = 0; length <= full.size(); length++) {
        const RunResult& r = results[length];
        int expected = status_for_cut(length, m, at);
        ASSERT_EQ(r.status, expected) << "cut at " << length;
        std::string err = kBanner;
        if (expected == 10 || expected == 38) err += kEndOfFile;
        if (expected != 0) err += error_line(expected);
        ASSERT_EQ(r.err, err) << "cut at " << length;
    }
}

TEST_F(Hostile, RandomBytesAfterTheMarkEndCleanly) {
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<unsigned char>(seed >> 16);
    };
    std::vector<Bytes> files;
    for (int file = 0; file < 40; file++) {
        Bytes bytes(static_cast<size_t>(64 + file * 50));
        for (unsigned char& b : bytes) b = next();
        bytes[0] = 'P';
        bytes[1] = 'G';
        files.push_back(bytes);
    }
    std::vector<RunResult> results = run_all(files, "R");
    for (int file = 0; file < 40; file++) {
        const RunResult& r = results[static_cast<size_t>(file)];
        // A file of at least 64 bytes that carries the mark reads its header,
        // and a seek forward never fails on a disk file.
        const std::vector<int> unreachable = {kErrorHeaderSeek, kErrorHeaderRead,
                                              kErrorNotLoadModule, kErrorSectionSeek,
                                              kErrorSymbolWords};
        EXPECT_NE(std::find(kReportStatuses.begin(), kReportStatuses.end(), r.status),
                  kReportStatuses.end())
            << file << ": " << r.status;
        EXPECT_EQ(std::find(unreachable.begin(), unreachable.end(), r.status), unreachable.end())
            << file << ": " << r.status;
        std::string line = error_line(r.status);
        std::string err = r.err;
        if (r.status == 38) err.erase(kBanner.size(), kEndOfFile.size());
        EXPECT_EQ(err, r.status == 0 ? kBanner : kBanner + line) << file;
    }
}

TEST_F(Hostile, OffsetsIntoTheHeaderOrOntoTheLastByte) {
    struct Case {
        const char* what;
        uint32_t directory;
        uint32_t symbols;
        int status;
    };
    Bytes plain = build(Module());
    const uint32_t last = static_cast<uint32_t>(plain.size() - 1);
    const Case cases[] = {
        // Read at 0x28 the directory's own offset: 28 00 is not the mark.
        {"directory at its own offset field", 0x28, 0, 111},
        {"directory at the file's start", 1, 0, 111},
        {"symbol table at its own offset field", 0, 0x2C, 211},
        {"directory at the last byte", last, 0, 110},
        {"symbol table at the last byte", 0, last, 210},
    };
    std::vector<ModuleCase> runs;
    for (const Case& c : cases) {
        Module m;
        m.header.directory_offset = c.directory;
        m.header.symbol_table_offset = c.symbols;
        runs.push_back({build(m)});
    }
    std::vector<RunResult> results = run_modules(runs);
    for (size_t n = 0; n < std::size(cases); n++) {
        const Case& c = cases[n];
        const RunResult& r = results[n];
        std::string line = error_line(c.status);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.err, kBanner + line) << c.what;
        const std::string end = kListingOpener + line;
        EXPECT_EQ(tail(r.out, end), end) << c.what;
    }
}

TEST_F(Hostile, CountsOfTheMostWithTablesCutShort) {
    Module sections;
    sections.header.code_section_count = 32767;
    sections.sections = {{"ONLY", 0, 1}};

    Module directory;
    Directory d;
    d.count = 32767;
    d.entries = {entry(5, "E", 0, 0, 0, 0, 0, 0)};
    directory.directory = d;

    // After the one record, the final zero reads as filler and the end mark's
    // first byte, 0xEE, as a name length above 31.
    Module symbols;
    SymbolTable t;
    t.count = 32767;
    t.symbols = {symbol(0, 0, 0, 0, 0, "S")};
    symbols.symbols = t;

    std::vector<RunResult> results =
        run_modules({{build(sections)}, {build(directory)}, {build(symbols)}});
    const RunResult& s = results[0];
    EXPECT_EQ(s.status, 38);
    EXPECT_NE(s.out.find(" - The load module contains 32767 code sections:\n"
                         "    Code section  1:     ONLY - length just 1 byte\n" +
                         kEndOfFile + error_line(38)),
              std::string::npos);

    const RunResult& dr = results[1];
    EXPECT_EQ(dr.status, 110);
    const std::string directory_end =
        "    5 E         00      0     0   00:00 00/00/80       \n" + error_line(110);
    EXPECT_EQ(tail(dr.out, directory_end), directory_end);

    const RunResult& sr = results[2];
    EXPECT_EQ(sr.status, 215);
    const std::string symbols_end = " 00 00 0000 0000 0000 S\n" + error_line(215);
    EXPECT_EQ(tail(sr.out, symbols_end), symbols_end);
}

}  // namespace
