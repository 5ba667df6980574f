// The seam between the sections and a rendering: a renderer that only keeps
// what it is given sees every record of the example module decoded into the
// fields it was built from, each call in file order, and prints nothing.
#include "records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "example_module.h"
#include "memory_platform.h"
#include "run.h"

namespace {

std::vector<std::string> calls;
LoadModuleHeader header_seen;
std::vector<CodeSectionEntry> sections_seen;
std::vector<::DirectoryEntry> entries_seen;
std::vector<SymbolRecord> symbols_seen;

const ReportRenderer kKeeper = {
    [](const FileStamp& stamp) { calls.push_back(std::string("stamp ") + stamp.name); },
    [] { calls.push_back("not a load module"); },
    [](const LoadModuleHeader& h) {
        calls.push_back("header");
        header_seen = h;
    },
    [](int16_t count) { calls.push_back("sections " + std::to_string(count)); },
    [](const CodeSectionEntry& e) {
        calls.push_back("section " + std::to_string(e.number));
        sections_seen.push_back(e);
    },
    [] { calls.push_back("directory opened"); },
    [] { calls.push_back("no directory"); },
    [](const DirectoryHead& h) { calls.push_back("directory head " + std::to_string(h.count)); },
    [](const ::DirectoryEntry& e) {
        calls.push_back("entry");
        entries_seen.push_back(e);
    },
    [] { calls.push_back("symbol table opened"); },
    [] { calls.push_back("no symbol table"); },
    [](const SymbolTableHead& h) {
        calls.push_back("symbol head " + std::to_string(h.count) + " " +
                        std::to_string(h.table_words));
    },
    [](const SymbolRecord& r) {
        calls.push_back("symbol");
        symbols_seen.push_back(r);
    },
    [](bool failed) { calls.push_back(failed ? "read error" : "end of file"); },
};

TEST(Records, ARendererIsGivenEachRecordDecodedOnce) {
    for (const auto& size : {memory_platform::kNative, memory_platform::kDos}) {
        calls.clear();
        sections_seen.clear();
        entries_seen.clear();
        symbols_seen.clear();
        memory_platform::reset();
        memory_platform::set_read_ahead(size);
        memory_platform::new_streams();
        memory_platform::add_file("P.LM", fixture::build(example_module()));
        char program[] = "lmreport", name[] = "P", d[] = "d", s[] = "s";
        char* argv[] = {program, name, d, s, nullptr};
        const ReportRenderer* text = report_renderer;
        report_renderer = &kKeeper;
        int status = lmreport_run(4, argv);
        report_renderer = text;
        EXPECT_EQ(status, 0);

        const std::vector<std::string> order = {
            "stamp P.LM",          "header",           "sections 2", "section 1", "section 2",
            "directory opened",    "directory head 3", "entry",      "entry",     "entry",
            "symbol table opened", "symbol head 3 2",  "symbol",     "symbol",    "symbol"};
        EXPECT_EQ(calls, order);
        // Only the channel's own lines were printed: the banner and the blank line.
        EXPECT_EQ(memory_platform::written(1).find("PAYROLL"), std::string::npos);

        EXPECT_EQ(std::string(reinterpret_cast<const char*>(header_seen.module_name), 7),
                  "PAYROLL");
        EXPECT_EQ(header_seen.link_time, fixture::dos_time(14, 5, 36));
        EXPECT_EQ(header_seen.attribute_flags, 0x41);
        ASSERT_EQ(sections_seen.size(), 2u);
        EXPECT_EQ(sections_seen[0].section_placement, 0x80000000u);
        EXPECT_EQ(sections_seen[1].section_length, 1);
        ASSERT_EQ(entries_seen.size(), 3u);
        EXPECT_STREQ(entries_seen[1].mod_name, "TAXCALC");
        EXPECT_EQ(entries_seen[1].d_len, 3584);
        EXPECT_EQ(entries_seen[0].ver, 0x0411);
        EXPECT_EQ(entries_seen[2].mod_date, fixture::dos_date(1988, 11, 30));
        ASSERT_EQ(symbols_seen.size(), 3u);
        EXPECT_STREQ(symbols_seen[1].symbol_name, "COMPUTE_TAX");
        EXPECT_EQ(symbols_seen[1].name_length, 11);
        EXPECT_EQ(symbols_seen[1].offs, 0x02B0);
        EXPECT_EQ(symbols_seen[0].ownx, 4);
        EXPECT_EQ(symbols_seen[0].iC, 2);
        EXPECT_EQ(symbols_seen[2].sect, 2);
    }
}

}  // namespace
