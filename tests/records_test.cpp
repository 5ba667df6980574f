// The seam between the sections and a rendering: a renderer that only keeps
// what it is given sees every record of the example module decoded into the
// fields it was built from, each call in file order, and prints nothing.
#include "records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "example_module.h"
#include "header.h"
#include "memory_platform.h"
#include "run.h"

namespace {

std::vector<std::string> calls;
InputStamp stamp_seen;
LoadModuleHeader header_seen;
std::vector<CodeSectionEntry> sections_seen;
std::vector<::DirectoryEntry> entries_seen;
std::vector<SymbolRecord> symbols_seen;

// A decoded time's or date's fields, in the order of its struct.
std::vector<unsigned> fields(const PackedTime& t) {
    return {t.hour, t.minute, t.second};
}
std::vector<unsigned> fields(const PackedDate& d) {
    return {d.year, d.month, d.day};
}

class Keeper final : public ReportRenderer {
  public:
    void begin() override { calls.push_back("begin"); }
    void no_filename() override { calls.push_back("no filename"); }
    void open_failure(const char* name, const char*) override {
        calls.push_back(std::string("open failure ") + name);
    }
    void input_stamp(const InputStamp& stamp) override {
        calls.push_back(std::string("stamp ") + stamp.name);
        stamp_seen = stamp;
    }
    void not_load_module() override { calls.push_back("not a load module"); }
    void header(const LoadModuleHeader& h) override {
        calls.push_back("header");
        header_seen = h;
    }
    void code_section_count(int16_t count) override {
        calls.push_back("sections " + std::to_string(count));
    }
    void code_section(const CodeSectionEntry& e) override {
        calls.push_back("section " + std::to_string(e.number));
        sections_seen.push_back(e);
    }
    void directory_opened() override { calls.push_back("directory opened"); }
    void no_directory() override { calls.push_back("no directory"); }
    void directory_head(const DirectoryHead& h) override {
        calls.push_back("directory head " + std::to_string(h.count));
    }
    void directory_entry(const ::DirectoryEntry& e) override {
        calls.push_back("entry");
        entries_seen.push_back(e);
    }
    void symbol_table_opened() override { calls.push_back("symbol table opened"); }
    void no_symbol_table() override { calls.push_back("no symbol table"); }
    void symbol_table_head(const SymbolTableHead& h) override {
        calls.push_back("symbol head " + std::to_string(h.count) + " " +
                        std::to_string(h.table_words));
    }
    void symbol(const SymbolRecord& r) override {
        calls.push_back("symbol");
        symbols_seen.push_back(r);
    }
    void read_failure(bool failed) override {
        calls.push_back(failed ? "read error" : "end of file");
    }
    void end(int error_number) override { calls.push_back("end " + std::to_string(error_number)); }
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
        memory_platform::add_file("P.LM", fixture::build(example_module()),
                                  fixture::dos_date(2024, 6, 13), fixture::dos_time(9, 41, 58));
        char program[] = "lmreport", name[] = "P", d[] = "d", s[] = "s";
        char* argv[] = {program, name, d, s, nullptr};
        ReportOutput output;
        Keeper keeper;
        int status = lmreport_run_with(output, keeper, 4, argv);
        EXPECT_EQ(status, 0);

        const std::vector<std::string> order = {"begin",
                                                "stamp P.LM",
                                                "header",
                                                "sections 2",
                                                "section 1",
                                                "section 2",
                                                "directory opened",
                                                "directory head 3",
                                                "entry",
                                                "entry",
                                                "entry",
                                                "symbol table opened",
                                                "symbol head 3 2",
                                                "symbol",
                                                "symbol",
                                                "symbol",
                                                "end 0"};
        EXPECT_EQ(calls, order);
        // Every line of the run is the renderer's: nothing else was printed.
        EXPECT_EQ(memory_platform::written(1), "");
        EXPECT_EQ(memory_platform::written(2), "");

        EXPECT_EQ(std::string(reinterpret_cast<const char*>(header_seen.module_name), 7),
                  "PAYROLL");
        EXPECT_EQ(header_seen.linker_version.major, 2);
        EXPECT_EQ(header_seen.linker_version.minor, 3u);
        EXPECT_EQ(header_seen.format_version.major, 1);
        EXPECT_EQ(header_seen.format_version.minor, 11u);
        EXPECT_TRUE(header_seen.latest_format);
        using Fields = std::vector<unsigned>;
        EXPECT_EQ(fields(stamp_seen.date), (Fields{2024, 6, 13}));
        EXPECT_EQ(fields(stamp_seen.time), (Fields{9, 41, 58}));
        EXPECT_EQ(fields(header_seen.link_time), (Fields{14, 5, 36}));
        EXPECT_EQ(fields(header_seen.link_date), (Fields{1989, 6, 21}));
        EXPECT_EQ(header_seen.attribute_flags, 0x41);
        ASSERT_EQ(sections_seen.size(), 2u);
        EXPECT_EQ(sections_seen[0].section_placement, 0x80000000u);
        EXPECT_EQ(sections_seen[1].section_length, 1);
        ASSERT_EQ(entries_seen.size(), 3u);
        EXPECT_STREQ(entries_seen[1].mod_name, "TAXCALC");
        EXPECT_EQ(entries_seen[1].d_len, 3584);
        EXPECT_EQ(entries_seen[0].ver, 0x0411);
        EXPECT_EQ(fields(entries_seen[0].mod_time), (Fields{13, 58, 0}));
        EXPECT_EQ(fields(entries_seen[2].mod_date), (Fields{1988, 11, 30}));
        ASSERT_EQ(symbols_seen.size(), 3u);
        EXPECT_STREQ(symbols_seen[1].symbol_name, "COMPUTE_TAX");
        EXPECT_EQ(symbols_seen[1].name_length, 11);
        EXPECT_EQ(symbols_seen[1].offs, 0x02B0);
        EXPECT_EQ(symbols_seen[0].ownx, 4);
        EXPECT_EQ(symbols_seen[0].iC, 2);
        EXPECT_EQ(symbols_seen[2].sect, 2);
    }
}

// A version word is decoded as it is read: the high byte taken as signed,
// the low byte; each word into its own field, and only format 1.11 is the
// latest.
TEST(Records, VersionWordsAreDecodedIntoMajorAndMinor) {
    struct Case {
        uint16_t word;
        int major;
        unsigned minor;
    };
    const Case cases[] = {
        {0x010B, 1, 11}, {0x0000, 0, 0},      {0x0302, 3, 2},    {0x7FFF, 127, 255},
        {0xFF01, -1, 1}, {0x80FF, -128, 255}, {0xFFFF, -1, 255}, {0x010A, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        fixture::Module as_format, as_linker;
        as_format.header.format_version = c.word;
        as_format.header.linker_version = 0x0203;
        as_linker.header.format_version = 0x0203;
        as_linker.header.linker_version = c.word;
        LoadModuleHeader f, l;
        decode_header(fixture::build(as_format).data(), &f);
        decode_header(fixture::build(as_linker).data(), &l);
        EXPECT_EQ(f.format_version.major, c.major);
        EXPECT_EQ(f.format_version.minor, c.minor);
        EXPECT_EQ(f.linker_version.major, 2);
        EXPECT_EQ(f.linker_version.minor, 3u);
        EXPECT_EQ(f.latest_format, c.word == 0x010B);
        EXPECT_EQ(l.linker_version.major, c.major);
        EXPECT_EQ(l.linker_version.minor, c.minor);
        EXPECT_EQ(l.format_version.major, 2);
        EXPECT_EQ(l.format_version.minor, 3u);
        EXPECT_FALSE(l.latest_format);
    }
}

}  // namespace
