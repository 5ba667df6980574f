// The built lmreport with --layout and --layout-json, run as a user and a
// script run it: over the example, every cut of it, each bad mark and value,
// a module without a directory and one with runs of filler, the parts of
// each run tile the file once, the stop lies where the text run stopped,
// each part's key finds its record in the --json document of the same run,
// and the document holds to its schema; the table, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "errors.h"
#include "example_module.h"
#include "json_check.h"
#include "json_value.h"
#include "module_run.h"

using namespace fixture;
using namespace expected;

namespace {

class LayoutRun : public ModuleRun {
  public:
    void put_file(const std::string& name, const Bytes& bytes) { put(name, bytes); }
    std::vector<RunResult> run_words(const std::vector<std::vector<std::string>>& runs) {
        return run_each(runs);
    }
};

// Where the example's parts lie (tests/example_module.cpp): the header, two
// code sections, the directory at 128 with three entries, the symbol table
// at 222 (its head, two words, three records with one zero byte before the
// third, the end at 287), 290 bytes in all.
constexpr size_t kExampleSize = 290;

// The value a JSON Pointer names in document, or a discarded value where it
// names none.
JsonValue resolve(const JsonValue& document, const std::string& pointer) {
    JsonValue at = document;
    size_t from = 1;
    while (from <= pointer.size()) {
        size_t next = pointer.find('/', from);
        if (next == std::string::npos) next = pointer.size();
        std::string token = pointer.substr(from, next - from);
        if (at.is_array()) {
            size_t index = std::stoul(token);
            if (index >= at.size()) return JsonValue::parse_or_discard("");
            at = at[index];
        } else if (at.is_object() && at.contains(token)) {
            at = at[token];
        } else {
            return JsonValue::parse_or_discard("");
        }
        from = next + 1;
    }
    return at;
}

// What is wrong with the layout's parts: they must tile [0, file_size)
// exactly once, each key must name a record of the --json document, and each
// record of it must have one part (where tables do not overlap).
std::string layout_faults(const JsonValue& layout, const JsonValue& report, bool overlapping) {
    std::string faults;
    std::vector<std::pair<unsigned long long, unsigned long long>> pieces;
    size_t keyed[3] = {0, 0, 0};
    const JsonValue parts = layout["parts"];
    for (size_t i = 0; i < parts.size(); i++) {
        const JsonValue part = parts[i];
        pieces.push_back({part["offset"].as_uint(), part["length"].as_uint()});
        if (part["json"].is_null()) continue;
        const std::string pointer = part["json"].as_string();
        if (resolve(report, pointer).is_discarded()) faults += pointer + " names nothing\n";
        if (pointer.rfind("/code_sections/", 0) == 0) keyed[0]++;
        if (pointer.rfind("/directory/", 0) == 0) keyed[1]++;
        if (pointer.rfind("/symbols/", 0) == 0) keyed[2]++;
    }
    std::sort(pieces.begin(), pieces.end());
    unsigned long long covered = 0;
    for (const auto& [offset, length] : pieces) {
        if (offset != covered)
            faults +=
                "a part at " + std::to_string(offset) + " after " + std::to_string(covered) + "\n";
        covered = offset + length;
    }
    if (!layout["file_size"].is_number() || covered != layout["file_size"].as_uint())
        faults += "the parts end at " + std::to_string(covered) + "\n";
    const char* keys[3] = {"code_sections", "directory", "symbols"};
    for (int k = 0; k < 3 && !overlapping; k++) {
        size_t records = report[keys[k]].is_array() ? report[keys[k]].size() : 0;
        if (keyed[k] != records)
            faults += std::string(keys[k]) + ": " + std::to_string(keyed[k]) + " parts for " +
                      std::to_string(records) + " records\n";
    }
    return faults;
}

// A module, the words it is run with and where its run stops (-1: it does
// not; the size of the file: where the file ends).
struct Case {
    std::string what;
    Bytes bytes;
    long long stop;
    std::vector<std::string> words = {"d", "s"};
    bool overlapping = false;
};

// Runs each case as text, --json, --layout-json and --layout, all in one
// batch where the emulator allows it, and checks each run's layout; returns
// the layout documents and tables.
void check_cases(LayoutRun& test, const std::vector<Case>& cases, std::vector<RunResult>* tables) {
    std::vector<std::vector<std::string>> runs;
    for (size_t n = 0; n < cases.size(); n++) {
        std::string name = "L" + std::to_string(n);
        test.put_file(name + ".LM", cases[n].bytes);
        for (const char* first : {"", "--json", "--layout-json", "--layout"}) {
            std::vector<std::string> words;
            if (*first != '\0') words.push_back(first);
            words.push_back(name);
            words.insert(words.end(), cases[n].words.begin(), cases[n].words.end());
            runs.push_back(words);
        }
    }
    std::vector<RunResult> results = test.run_words(runs);
    std::vector<std::string> documents;
    for (size_t n = 0; n < cases.size(); n++) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.what);
        const RunResult& text = results[4 * n];
        const RunResult& json = results[4 * n + 1];
        const RunResult& layout = results[4 * n + 2];
        const RunResult& table = results[4 * n + 3];
        // The same run: the same status, and standard error as --json's.
        EXPECT_EQ(layout.status, text.status);
        EXPECT_EQ(table.status, text.status);
        EXPECT_EQ(layout.err, json.err);
        EXPECT_EQ(table.err, json.err);
        documents.push_back(layout.out);
        JsonValue doc = JsonValue::parse(layout.out);
        JsonValue report = JsonValue::parse(json.out);
        EXPECT_EQ(doc["status"], text.status);
        EXPECT_EQ(doc["error"], report["error"]);
        EXPECT_EQ(doc["file_size"], c.bytes.size());
        EXPECT_EQ(layout_faults(doc, report, c.overlapping), "");
        if (c.stop < 0) {
            EXPECT_TRUE(doc["stop"].is_null()) << layout.out;
        } else {
            EXPECT_EQ(doc["stop"]["offset"], c.stop) << layout.out;
        }
        if (tables != nullptr) tables->push_back(table);
    }
    EXPECT_EQ(schema_faults("lmreport-layout", documents), "");
}

TEST_F(LayoutRun, EveryCutOfTheExampleTilesItAndStopsWhereTheFileEnds) {
    Layout at;
    Bytes full = build(example_module(), &at);
    ASSERT_EQ(full.size(), kExampleSize);
    std::vector<Case> cases;
    // Under an emulator, the cuts at each part's edges and one inside it.
    const bool every = !testing_dos_build() && !testing_windows_build();
    const std::vector<size_t> edges = {0,   1,   2,   63,  64,  65,  95,  96,  127, 128, 130,
                                       131, 132, 161, 162, 221, 222, 227, 228, 230, 231, 232,
                                       233, 244, 245, 246, 264, 265, 266, 286, 287, 288, 289};
    for (size_t length = 0; length <= full.size(); length++) {
        if (!every && length != full.size() &&
            std::find(edges.begin(), edges.end(), length) == edges.end())
            continue;
        Case c;
        c.what = "cut at " + std::to_string(length);
        c.bytes = Bytes(full.begin(), full.begin() + static_cast<long>(length));
        // A cut inside the word table, which the run passes over, stops at
        // the byte after it, the first the run asks for.
        c.stop = length == full.size()           ? -1
                 : length >= 228 && length < 232 ? 232
                                                 : static_cast<long long>(length);
        cases.push_back(c);
    }
    check_cases(*this, cases, nullptr);
}

TEST_F(LayoutRun, EachBadMarkAndValueStopsAtTheByteRefused) {
    auto variant = [](void (*change)(Module&)) {
        Module m = example_module();
        change(m);
        return build(m);
    };
    Bytes foreign(80, 0);
    foreign[0] = 'M';
    foreign[1] = 'Z';
    std::vector<Case> cases = {
        {"no load module mark", foreign, 0},
        {"the directory's mark", variant([](Module& m) { m.directory->mark = 0xBBBA; }), 128},
        {"a negative directory offset",
         variant([](Module& m) { m.header.directory_offset = 0x80000000u; }), 0x28},
        {"a directory beyond the end", variant([](Module& m) { m.header.directory_offset = 1000; }),
         1000},
        {"a negative symbol table offset",
         variant([](Module& m) { m.header.symbol_table_offset = 0xFFFFFFF0u; }), 0x2C},
        {"the symbol table's mark", variant([](Module& m) { m.symbols->mark = 0xCCCD; }), 222},
        {"a word table beyond the end", variant([](Module& m) { m.symbols->table_words = 1000; }),
         228 + 2000},
        {"a name of 32 characters",
         variant([](Module& m) { m.symbols->symbols[1].name_length = 32; }), 245},
        {"a byte after the last record", variant([](Module& m) {
             m.symbols->after_records = {0x45, 0};
         }),
         287},
        {"the end mark", variant([](Module& m) { m.symbols->end_mark = 0xEEEF; }), 288},
        {"no end mark", variant([](Module& m) { m.symbols->end_mark = std::nullopt; }), 288},
        {"no directory and no symbol table", variant([](Module& m) {
             m.directory = std::nullopt;
             m.symbols = std::nullopt;
         }),
         -1},
        {"runs of filler", variant([](Module& m) {
             m.symbols->symbols[0].fillers_before = 3;
             m.symbols->symbols[2].fillers_before = 70000;
         }),
         -1},
        {"filler to the end", variant([](Module& m) {
             m.symbols->count = 4;
             m.symbols->after_records = Bytes(7, 0);
             m.symbols->end_mark = std::nullopt;
         }),
         -2},
        {"the example without listings", build(example_module()), -1, {}},
    };
    for (Case& c : cases) {
        if (c.stop == -2) c.stop = static_cast<long long>(c.bytes.size());
    }
    check_cases(*this, cases, nullptr);
}

// An offset that points into the header: the directory's head and its first
// entries lie in bytes the header and the code sections claimed, so only
// what its fourth entry adds is listed.
TEST_F(LayoutRun, ATableOverEarlierPartsClaimsOnlyTheBytesItAdds) {
    Bytes bytes = build(example_module());
    // The head in the header's bytes at 0x20, which the report does not
    // interpret: the mark and four entries.
    bytes[0x20] = 0xBB;
    bytes[0x21] = 0xBB;
    bytes[0x22] = 4;
    bytes[0x23] = 0;
    bytes[0x28] = 0x20;
    bytes[0x29] = 0;
    std::vector<Case> cases = {{"the directory in the header", bytes, -1, {"d"}, true}};
    check_cases(*this, cases, nullptr);
    put_file("O.LM", bytes);
    RunResult r = run_words({{"--layout-json", "O", "d"}})[0];
    JsonValue doc = JsonValue::parse(r.out);
    std::vector<std::string> directory;
    for (size_t i = 0; i < doc["parts"].size(); i++) {
        JsonValue part = doc["parts"][i];
        std::string kind = part["kind"].as_string();
        if (kind.rfind("directory", 0) == 0)
            directory.push_back(kind + " " + std::to_string(part["offset"].as_uint()) + " " +
                                std::to_string(part["length"].as_uint()) + " " +
                                part["json"].as_string());
    }
    // Entry 4 lies at 0x7E to 0x9C: the code sections claimed up to 0x80.
    EXPECT_EQ(directory, std::vector<std::string>{"directory_entry 128 28 /directory/3"});
}

TEST_F(LayoutRun, TheTableByteForByte) {
    Bytes full = build(example_module());
    put_file("PAYROLL.LM", full);
    put_file("CUT.LM", Bytes(full.begin(), full.begin() + 200));
    std::vector<RunResult> r =
        run_words({{"--layout", "PAYROLL", "d", "s"}, {"--layout", "CUT", "~CUT", "d"}});
    EXPECT_EQ(r[0].out,
              "File PAYROLL.LM: 290 bytes (0x00000122)\n"
              "offset     length         offset     length  part\n"
              "0x00000000 0x00000040          0         64  header\n"
              "0x00000040 0x00000020         64         32  code section 1 MAINSEG\n"
              "0x00000060 0x00000020         96         32  code section 2 UTIL\n"
              "0x00000080 0x00000004        128          4  directory head\n"
              "0x00000084 0x0000001E        132         30  directory entry 1 PAYMAIN\n"
              "0x000000A2 0x0000001E        162         30  directory entry 2 TAXCALC\n"
              "0x000000C0 0x0000001E        192         30  directory entry 3 UTIL\n"
              "0x000000DE 0x00000006        222          6  symbol table head\n"
              "0x000000E4 0x00000004        228          4  word table\n"
              "0x000000E8 0x0000000D        232         13  symbol 1 MAIN\n"
              "0x000000F5 0x00000014        245         20  symbol 2 COMPUTE_TAX\n"
              "0x00000109 0x00000001        265          1  filler\n"
              "0x0000010A 0x00000015        266         21  symbol 3 FORMAT_CHECK\n"
              "0x0000011F 0x00000003        287          3  symbol table end\n"
              "Status 0\n");
    EXPECT_EQ(r[0].err, "");
    EXPECT_EQ(r[0].status, 0);
    const std::string t = "~CUT      ";
    EXPECT_EQ(r[1].out,
              t + "File CUT.LM: 200 bytes (0x000000C8)\n" + t +
                  "offset     length         offset     length  part\n" + t +
                  "0x00000000 0x00000040          0         64  header\n" + t +
                  "0x00000040 0x00000020         64         32  code section 1 MAINSEG\n" + t +
                  "0x00000060 0x00000020         96         32  code section 2 UTIL\n" + t +
                  "0x00000080 0x00000004        128          4  directory head\n" + t +
                  "0x00000084 0x0000001E        132         30  directory entry 1 PAYMAIN\n" + t +
                  "0x000000A2 0x0000001E        162         30  directory entry 2 TAXCALC\n" + t +
                  "0x000000C0 0x00000008        192          8  unclaimed\n" + t +
                  "Stop at 0x000000C8 (200): directory entry wanted, 30 bytes at 0x000000C0 "
                  "(192)\n" +
                  t + "Status 110: The directory's head or one of its entries is cut short\n");
    EXPECT_EQ(r[1].err, error_line(kErrorDirectoryRead));
    EXPECT_EQ(r[1].status, 110);
}

// Without a name, or with one that opens nothing: no part, no stop, the
// status and the lines of failure as --json gives them.
TEST_F(LayoutRun, NoInputHasNoPart) {
    std::vector<RunResult> r = run_words(
        {{"--layout-json"}, {"--layout-json", "NOSUCH"}, {"--layout"}, {"--layout", "NOSUCH"}});
    const std::string start =
        "{\n  \"program\": \"lmreport\",\n  \"version\": \"" PROJECT_VERSION_TEXT
        "\",\n  \"layout\": 1,\n  \"file\": null,\n  \"file_size\": null,\n"
        "  \"record_kinds\": [\n";
    EXPECT_EQ(r[0].out.substr(0, start.size()), start);
    JsonValue none = JsonValue::parse(r[0].out);
    EXPECT_EQ(none["parts"].size(), 0u);
    EXPECT_TRUE(none["stop"].is_null());
    EXPECT_EQ(none["status"], kErrorNoFilename);
    JsonValue missing = JsonValue::parse(r[1].out);
    EXPECT_EQ(missing["file"], "NOSUCH.LM");
    EXPECT_TRUE(missing["file_size"].is_null());
    EXPECT_EQ(missing["parts"].size(), 0u);
    EXPECT_EQ(missing["error"]["message"], json_message(kErrorOpen, "NOSUCH.LM"));
    EXPECT_EQ(r[1].err, open_failure("NOSUCH.LM") + error_line(kErrorOpen));
    EXPECT_EQ(r[2].out,
              "No file\noffset     length         offset     length  part\n"
              "Status 18: " +
                  kNoFilename + "\n");
    EXPECT_EQ(r[3].out,
              "File NOSUCH.LM: not opened\noffset     length         offset     length  part\n"
              "Status 19: Unable to open input file NOSUCH.LM\n");
    EXPECT_EQ(r[3].status, kErrorOpen);
    EXPECT_EQ(schema_faults("lmreport-layout", std::vector<std::string>{r[0].out, r[1].out}), "");
}

}  // namespace
