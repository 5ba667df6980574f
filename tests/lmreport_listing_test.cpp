// The built lmreport with its optional listings: the object module directory
// and the symbol table, their column headers every 60 lines, the words that
// ask for them, and every error number they can end with.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <string>
#include <vector>

#include "example_module.h"
#include "module_run.h"

using namespace fixture;
using namespace expected;

namespace {

// What lmreport prints for a module with no code sections, up to its listings.
std::string report_top(const std::string& tag = "") {
    return kBanner + stamp("M.LM", tag) + default_header("TEST", tag) + tag +
           section_heading(tag.empty() ? "no" : "    0");
}

class Listings : public ModuleRun {
  protected:
    RunResult run(const Module& module, const std::vector<std::string>& words) {
        return run_module(build(module), words);
    }

    // Words after the name, the listings they ask for (0 none, 1 the
    // directory, 2 both) and the tag each tagged line begins with.
    struct ListingWords {
        std::vector<std::string> words;
        int listings;
        std::string tag;
    };

    // One table with two entries or records, damaged in one place, and what
    // the listing prints before it stops.
    struct Damage {
        const char* what;
        Bytes bytes;
        std::string listing;  // after the code section heading
        int status;
    };

    // Runs each damaged module as M.LM with both listings, in one batch, and
    // checks that it prints before, then the case's listing and its error,
    // copies the error to standard error and ends with its status.
    void expect_damage(const std::vector<Damage>& cases, const std::string& before) {
        std::vector<ModuleCase> runs;
        for (const Damage& c : cases) runs.push_back({c.bytes, {"M", "x", "y"}});
        std::vector<RunResult> results = run_modules(runs);
        for (size_t n = 0; n < cases.size(); n++) {
            const Damage& c = cases[n];
            const RunResult& r = results[n];
            SCOPED_TRACE(c.what);
            const std::string error = error_line(c.status);
            EXPECT_EQ(r.out, report_top() + before + c.listing + error);
            EXPECT_EQ(r.err, kBanner + error);
            EXPECT_EQ(r.status, c.status);
        }
    }

    // Runs the example module, named TEST, as M.LM once for each case, in
    // one batch, and checks which column headers it prints and its stamp,
    // each after the tag.
    void expect_listings(const std::vector<ListingWords>& cases) {
        Module m = example_module();
        m.header.module_name = "TEST";
        Bytes bytes = build(m);
        std::vector<ModuleCase> runs;
        for (const ListingWords& c : cases) runs.push_back({bytes, c.words});
        std::vector<RunResult> results = run_modules(runs);
        for (size_t n = 0; n < cases.size(); n++) {
            const ListingWords& c = cases[n];
            const RunResult& r = results[n];
            std::string trace = c.words.back() + " " + std::to_string(c.words.size());
            EXPECT_EQ(r.out.find(c.tag + kDirectoryColumns) != std::string::npos, c.listings >= 1)
                << trace;
            EXPECT_EQ(r.out.find(c.tag + kSymbolColumns) != std::string::npos, c.listings >= 2)
                << trace;
            EXPECT_NE(r.out.find(kBanner + stamp("M.LM", c.tag)), std::string::npos) << trace;
            EXPECT_EQ(r.status, 0) << trace;
        }
    }
};

// A directory entry numbered i, and the line it prints.
DirectoryEntry numbered_entry(int i) {
    return entry(static_cast<int16_t>(i), "M", 0, 0, 0, 0, 0, 0);
}
std::string numbered_line(int i) {
    std::string number = std::to_string(i);
    return std::string(5 - number.size(), ' ') + number +
           " M         00      0     0   00:00 00/00/80       \n";
}

// A symbol with offs i, and the line it prints.
Symbol numbered_symbol(int i) {
    return symbol(0, 0, 0, static_cast<uint16_t>(i), 0, "S");
}
std::string numbered_symbol_line(int i) {
    char offs[9];
    snprintf(offs, sizeof offs, "%04X", static_cast<unsigned>(i));
    return std::string(" 00 00 0000 ") + offs + " 0000 S\n";
}

TEST_F(Listings, ExampleModuleReportsInFull) {
    put("PAYROLL.LM", build(example_module()));
    RunResult r = ModuleRun::run({"PAYROLL", "dir", "sym"});
    EXPECT_EQ(r.out,
              kBanner + stamp("PAYROLL.LM") + kPayrollReport + kPayrollDirectory + kPayrollSymbols);
    EXPECT_EQ(r.err, kBanner);
    EXPECT_EQ(r.status, 0);
}

TEST_F(Listings, TheCommittedExampleIsWhatTheWriterMakes) {
    FILE* f = fopen(EXAMPLE_MODULE_PATH, "rb");
    ASSERT_NE(f, nullptr);
    Bytes committed;
    int c;
    while ((c = fgetc(f)) != EOF) committed.push_back(static_cast<unsigned char>(c));
    fclose(f);
    EXPECT_EQ(committed, build(example_module()));
}

TEST_F(Listings, DirectoryFieldsAndVersionColumn) {
    Module m;
    Directory d;
    d.entries = {
        entry(1, "EIGHTCHR", 0xA5, 65535, 0, dos_time(23, 59), dos_date(2023, 12, 31), 1000),
        entry(-1, "AB", 0x00, 1, 2, 0, 0, 1001),
        entry(-32768, std::string("IN\0NER", 6), 0xFF, 0, 0, 0, 0, 1023),
        entry(32767, "", 0x10, 0, 0, 0, 0, 1024),
        entry(0, "X", 0, 0, 0, 0, 0, 0x0411),
        entry(0, "NINEBYTES", 0, 0, 0, 0, 0, 0xFFFF),
    };
    m.directory = d;
    RunResult r = run(m, {"M", "x"});
    EXPECT_EQ(r.out, report_top() + kListingOpener + kDirectoryColumns +
                         "    1 EIGHTCHR  A5  65535     0   23:59 12/31/23       \n"
                         "   -1 AB        00      1     2   00:00 00/00/80 0.1001\n"
                         "-32768 IN        FF      0     0   00:00 00/00/80 0.1023\n"
                         "32767           10      0     0   00:00 00/00/80    1.0\n"
                         "    0 X         00      0     0   00:00 00/00/80   1.17\n"
                         "    0 NINEBYTES  00      0     0   00:00 00/00/80 63.1023\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(Listings, ColumnHeaderBeforeEverySixtyLines) {
    std::vector<ModuleCase> runs;
    std::vector<int> counts;
    std::vector<std::string> expected;
    for (int count : {60, 61, 121}) {
        Module m;
        Directory d;
        SymbolTable t;
        for (int i = 1; i <= count; i++) {
            d.entries.push_back(numbered_entry(i));
            t.symbols.push_back(numbered_symbol(i));
        }
        m.directory = d;
        m.symbols = t;
        for (const std::string tag : {"", "~LONGTAG12"}) {
            std::string shown_tag = tag.empty() ? "" : "~LONGTAG1 ";
            std::vector<std::string> words = {"M", "d", "s"};
            if (!tag.empty()) words.insert(words.begin() + 2, tag);
            std::string directory = kListingOpener;
            std::string symbols = kListingOpener;
            for (int i = 1; i <= count; i++) {
                if (i % 60 == 1) {
                    directory += shown_tag + kDirectoryColumns;
                    symbols += shown_tag + kSymbolColumns;
                }
                directory += shown_tag + numbered_line(i);
                symbols += shown_tag + numbered_symbol_line(i);
            }
            runs.push_back({build(m), words});
            counts.push_back(count);
            expected.push_back(report_top(shown_tag) + directory + symbols);
        }
    }
    std::vector<RunResult> results = run_modules(runs);
    for (size_t n = 0; n < runs.size(); n++) {
        SCOPED_TRACE(counts[n]);
        EXPECT_EQ(results[n].out, expected[n]);
        EXPECT_EQ(results[n].status, 0);
    }
}

TEST_F(Listings, SymbolRecordsFillersAndNames) {
    Module m;
    SymbolTable t;
    t.words = {0xAAAA, 0xBBBB, 0xCCCC};  // never read, so any values do
    t.symbols = {
        symbol(0x01, 0x02, 3, 0x2B0, 4, "START", 3),
        symbol(0xFF, 0xFE, 0xFFFF, 0xABCD, 0x1234, std::string(31, 'N')),
        symbol(0, 0, 0, 0, 0, std::string("IN\0NER", 6), 1),
    };
    t.after_records = {0};
    m.symbols = t;
    RunResult r = run(m, {"M", "x", "y"});
    EXPECT_EQ(r.out, report_top() + kListingOpener + kNoDirectory + kListingOpener +
                         kSymbolColumns +
                         " 01 02 0003 02B0 0004 START\n"
                         " FF FE FFFF ABCD 1234 " +
                         std::string(31, 'N') + "\n" + " 00 00 0000 0000 0000 IN\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(Listings, EmptyAndAbsentTables) {
    Module absent;
    std::vector<ModuleCase> runs = {{build(absent), {"M", "x", "y"}}};

    // Counts of zero or below list nothing, not even the column header.
    const int16_t counts[] = {0, -1, -32768};
    for (int16_t count : counts) {
        Module m;
        Directory d;
        d.count = count;
        d.entries = {numbered_entry(1)};  // there, but not counted
        m.directory = d;
        SymbolTable t;
        t.count = count;
        m.symbols = t;
        runs.push_back({build(m), {"M", "x", "y"}});
    }

    // A directory offset of 65536 is present: its low 16 bits do not decide.
    Module far;
    far.header.directory_offset = 65536;
    Bytes bytes = build(far);
    bytes.resize(65536, 0);
    Bytes head = {0xBB, 0xBB, 0x01, 0x00};
    Bytes one = entry_bytes(numbered_entry(7));
    bytes.insert(bytes.end(), head.begin(), head.end());
    bytes.insert(bytes.end(), one.begin(), one.end());
    runs.push_back({bytes, {"M", "x"}});

    // So is a symbol table offset of 65536: head, no word table, one record,
    // the final zero and the end mark.
    Module far_symbols;
    far_symbols.header.symbol_table_offset = 65536;
    Bytes table = build(far_symbols);
    table.resize(65536, 0);
    Bytes symbol_head = {0xCC, 0xCC, 0x01, 0x00, 0x00, 0x00};
    Bytes record = record_bytes(numbered_symbol(9));
    Bytes end = {0x00, 0xEE, 0xEE};
    for (const Bytes* part : {&symbol_head, &record, &end})
        table.insert(table.end(), part->begin(), part->end());
    runs.push_back({table, {"M", "x", "y"}});

    // With a tag, both "no table" lines carry it; the openers do not.
    runs.push_back({build(absent), {"M", "x", "~T", "y"}});

    std::vector<RunResult> results = run_modules(runs);
    const RunResult& none = results[0];
    EXPECT_EQ(none.out, report_top() + kListingOpener + kNoDirectory + kListingOpener + kNoSymbols);
    EXPECT_EQ(none.status, 0);
    for (size_t n = 0; n < std::size(counts); n++) {
        const RunResult& r = results[1 + n];
        EXPECT_EQ(r.out, report_top() + kListingOpener + kListingOpener) << counts[n];
        EXPECT_EQ(r.status, 0) << counts[n];
    }
    const RunResult& r = results[4];
    EXPECT_EQ(r.out, report_top() + kListingOpener + kDirectoryColumns + numbered_line(7));
    const RunResult& s = results[5];
    EXPECT_EQ(s.out, report_top() + kListingOpener + kNoDirectory + kListingOpener +
                         kSymbolColumns + numbered_symbol_line(9));
    EXPECT_EQ(s.status, 0);
    const std::string t = "~T        ";
    const RunResult& tagged = results[6];
    EXPECT_EQ(tagged.out,
              report_top(t) + kListingOpener + t + kNoDirectory + kListingOpener + t + kNoSymbols);
    EXPECT_EQ(tagged.err, kBanner);
    EXPECT_EQ(tagged.status, 0);
}

TEST_F(Listings, WordsAfterTheNameDecideTheListings) {
    expect_listings({
        {{"M"}, 0, ""},
        {{"M", "~T"}, 0, "~T        "},
        {{"M", "x"}, 1, ""},
        {{"M", "~T", "x"}, 1, "~T        "},
        {{"M", "x", "~T"}, 1, "~T        "},
        {{"M", "~T", "x", "y"}, 2, "~T        "},
        {{"M", "x", "~T", "y"}, 2, "~T        "},
        {{"M", "x", "y", "~T"}, 2, "~T        "},
        {{"M", "~ONE", "~TWO"}, 1, "~ONE      "},
        {{"M", "x", "y", "z"}, 2, ""},
    });
}

// Words outside ASCII are listing words like any other; only a "~" begins a
// tag, never its fullwidth look-alike (U+FF5E).
TEST_F(Listings, WordsOutsideAsciiAreListingWordsUnlessTheyBeginWithATilde) {
    const std::string wide_tilde = "\xEF\xBD\x9E";
    const std::string omega = "\xCE\xA9";
    expect_listings({
        {{"M", wide_tilde + "T"}, 1, ""},
        {{"M", wide_tilde + "T", omega}, 2, ""},
        {{"M", "~" + omega}, 0, "~" + omega + "       "},
        {{"M", omega, "~" + omega}, 1, "~" + omega + "       "},
        {{"M", wide_tilde, "~T", omega}, 2, "~T        "},
    });
}

Module directory_module(uint16_t mark = 0xBBBB) {
    Module m;
    Directory d;
    d.mark = mark;
    d.entries = {numbered_entry(1), numbered_entry(2)};
    m.directory = d;
    return m;
}

Bytes cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

TEST_F(Listings, SymbolTableBelowTwoGibibytesReadsPastThem) {
    if (testing_dos_build()) GTEST_SKIP() << "a DOS file ends before 2 GiB";
    // The table's head ends at 2 GiB; its word table and records lie beyond,
    // in a sparse file of 3 GiB.
    constexpr uint32_t kAt = 0x7FFFFFFA;
    Module m;
    SymbolTable t;
    t.words = {1, 2, 3, 4, 5, 6, 7, 8};
    t.symbols = {symbol(1, 2, 3, 4, 5, "FAR", 2), symbol(0, 0, 0, 0x10, 0, "BEYOND")};
    m.symbols = t;
    Layout at;
    Bytes compact = build(m, &at);
    RunResult near = run_module(compact, {"M", "x", "y"});
    ASSERT_EQ(near.status, 0);

    m.header.symbol_table_offset = kAt;
    Bytes head = build(m);
    head.resize(at.symbol_table);
    mkdir((dir + "/far").c_str(), 0755);
    std::string path = dir + "/far/M.LM";
    write_file(path, head);
    FILE* f = fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fseeko(f, kAt, SEEK_SET), 0);
    ASSERT_EQ(fwrite(compact.data() + at.symbol_table, 1, compact.size() - at.symbol_table, f),
              compact.size() - at.symbol_table);
    ASSERT_EQ(fclose(f), 0);
    ASSERT_EQ(truncate(path.c_str(), 3LL << 30), 0);
    set_mtime(path, 1718287200);
    RunOptions options;
    options.directory = dir + "/far";
    RunResult far = run_program(lmreport_program(), {"M", "x", "y"}, options);
    EXPECT_EQ(far.out, near.out);
    EXPECT_EQ(far.err, near.err);
    EXPECT_EQ(far.status, 0);
}

TEST_F(Listings, DirectoryErrors) {
    Layout at;
    Bytes good = build(directory_module(), &at);
    Module negative = directory_module();
    negative.header.directory_offset = 0x80000000u;
    Module beyond = directory_module();
    beyond.header.directory_offset = 100000;
    const std::vector<Damage> cases = {
        {"negative offset", build(negative), kListingOpener, 109},
        {"offset beyond the end", build(beyond), kListingOpener, 110},
        {"head cut", cut(good, at.directory + 3), kListingOpener, 110},
        {"first entry cut", cut(good, at.directory + 4 + 29), kListingOpener, 110},
        {"second entry cut", cut(good, at.directory + 4 + 30 + 1),
         kListingOpener + kDirectoryColumns + numbered_line(1), 110},
        {"wrong mark", build(directory_module(0xBBBA)), kListingOpener, 111},
    };
    expect_damage(cases, "");
}

TEST_F(Listings, SymbolTableErrors) {
    auto table = [](void (*change)(SymbolTable&)) {
        Module m;
        SymbolTable t;
        t.words = {1};
        t.symbols = {numbered_symbol(1), numbered_symbol(2)};
        change(t);
        m.symbols = t;
        return m;
    };
    auto keep = [](SymbolTable&) {};
    Layout at;
    Bytes good = build(table(keep), &at);
    size_t records = at.symbol_table + 6 + 2;  // the first record's length byte
    Module negative = table(keep);
    negative.header.symbol_table_offset = 0xFFFFFFF0u;
    Module beyond = table(keep);
    beyond.header.symbol_table_offset = 100000;
    const std::string first = kSymbolColumns + numbered_symbol_line(1);
    // Every listing below follows the directory's opener and absence line and
    // the symbol table's opener.
    const std::string top = kListingOpener + kNoDirectory + kListingOpener;
    const std::vector<Damage> cases = {
        {"negative offset", build(negative), "", 209},
        {"offset beyond the end", build(beyond), "", 210},
        {"head cut", cut(good, at.symbol_table + 5), "", 210},
        {"wrong mark", build(table([](SymbolTable& t) { t.mark = 0xCCCD; })), "", 211},
        {"word table past the end", build(table([](SymbolTable& t) { t.table_words = 60000; })), "",
         213},
        {"nothing after the word table", cut(good, records), "", 213},
        {"file ends in fillers", build(table([](SymbolTable& t) {
             t.symbols.resize(1);
             t.count = 2;
             t.after_records = {0, 0};
             t.end_mark.reset();
         })),
         first, 214},
        {"name length 32",
         build(table([](SymbolTable& t) { t.symbols[0].name = std::string(32, 'L'); })), "", 215},
        {"record cut", cut(good, records + 9), "", 216},
        {"record ends the file", cut(good, records + 10), "", 216},
        {"second record ends the file", cut(good, records + 20), first, 216},
        {"byte after the last record not zero",
         build(table([](SymbolTable& t) { t.after_records = {0x45}; })),
         first + numbered_symbol_line(2), 225},
        {"more records than counted", build(table([](SymbolTable& t) { t.count = 1; })), first,
         225},
        {"end mark cut", cut(good, good.size() - 1), first + numbered_symbol_line(2), 226},
        {"end mark wrong", build(table([](SymbolTable& t) { t.end_mark = 0xEEEF; })),
         first + numbered_symbol_line(2), 227},
        {"two zero bytes before the end mark", build(table([](SymbolTable& t) {
             t.after_records = {0, 0};
         })),
         first + numbered_symbol_line(2), 227},
    };
    expect_damage(cases, top);
}

TEST_F(Listings, AFailedDirectoryStopsTheRun) {
    Module m = directory_module(0x0000);
    SymbolTable t;
    m.symbols = t;
    RunResult r = run(m, {"M", "x", "y"});
    EXPECT_EQ(r.out, report_top() + kListingOpener + error_line(111));
    EXPECT_EQ(r.status, 111);
}

}  // namespace
