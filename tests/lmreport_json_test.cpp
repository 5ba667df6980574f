// The built lmreport with --json, run as a script runs it: the example module
// in every mode, every truncation of it a whole document that keeps what was
// read, every failure with its number and message, names as byte strings,
// the words of the command line, and the two streams. Every document is
// parsed by a real JSON parser and checked against the shipped schema.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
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

class JsonReport : public ModuleRun {
  protected:
    RunResult json(std::vector<std::string> words, Output output = Output::File) {
        words.insert(words.begin(), "--json");
        return run(words, output);
    }

    // What json does for each list of words, all at once where the emulator
    // allows it.
    std::vector<RunResult> json_each(std::vector<std::vector<std::string>> runs,
                                     const std::vector<Output>& outputs = {}) {
        for (std::vector<std::string>& words : runs) words.insert(words.begin(), "--json");
        return run_each(runs, outputs);
    }
};

// The document's error, as a script reads it.
JsonValue error_of(int number, const std::string& message) {
    if (number == 0) return nullptr;
    return JsonValue::object({{"number", number}, {"message", message}});
}

TEST_F(JsonReport, ExampleModuleInEveryMode) {
    put("PAYROLL.LM", build(example_module()));
    struct Case {
        std::vector<std::string> words;
        const char* tag;
        int listings;
    };
    const Case cases[] = {
        {{"PAYROLL"}, "", 0},
        {{"PAYROLL", "dir"}, "", 1},
        {{"PAYROLL", "dir", "sym"}, "", 2},
        {{"PAYROLL", "~PAY"}, "~PAY      ", 0},
        {{"PAYROLL", "x", "~ABCDEFGHIJKL", "y"}, "~ABCDEFGH ", 2},
        {{"PAYROLL", "--json"}, "", 1},  // after the name an ordinary word
    };
    // The cases, then a run with no name at all, in one batch.
    std::vector<std::vector<std::string>> runs;
    for (const Case& c : cases) runs.push_back(c.words);
    runs.push_back({});
    std::vector<RunResult> results = json_each(runs);
    std::vector<std::string> documents;
    for (size_t n = 0; n < std::size(cases); n++) {
        const Case& c = cases[n];
        const RunResult& r = results[n];
        SCOPED_TRACE(c.words.back());
        EXPECT_EQ(r.out, payroll_json("PAYROLL.LM", c.tag, c.listings));
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
        documents.push_back(r.out);
    }
    EXPECT_EQ(schema_faults("lmreport", documents), "");
}

// The attribute flags as the raw byte and the names of the bits set, in the
// order of the text report's lines, each name for the line the text prints.
TEST_F(JsonReport, AttributeFlagsByName) {
    struct Flag {
        uint8_t bit;
        const char* name;
        const char* line;
    };
    const Flag flags[] = {
        {0x80, "undefined_0x80", "     ?? 0x80 bit shouldn't be set\n"},
        {0x40, "call_trace_tables", "     has call trace tables\n"},
        {0x20, "data_section_segment_fixups", "     has data section segment fixups\n"},
        {0x10, "undefined_0x10", "     ?? 0x10 bit shouldn't be set\n"},
        {0x08, "undefined_0x08", "     ?? 0x08 bit shouldn't be set\n"},
        {0x04, "data_section_non_swappable", "     data section is non-swappable\n"},
        {0x02, "system_load_module", "     is a system load module\n"},
        {0x01, "main_load_module", "     is the main load module\n"},
    };
    std::vector<uint8_t> values = {0x00, 0xFF};
    for (const Flag& flag : flags) values.push_back(flag.bit);
    std::vector<fixture::Bytes> modules;
    for (uint8_t value : values) {
        Module m;
        m.header.attribute_flags = value;
        modules.push_back(build(m));
    }
    std::vector<std::vector<std::string>> text_runs = put_all(modules, "F");
    std::vector<std::vector<std::string>> json_runs;
    for (size_t n = 0; n < values.size(); n++)
        json_runs.push_back({"--json", "F" + std::to_string(n)});
    const auto [texts, docs] = run_both(text_runs, json_runs);
    std::vector<std::string> documents;
    for (size_t n = 0; n < values.size(); n++) {
        SCOPED_TRACE(static_cast<int>(values[n]));
        std::vector<JsonValue> names;
        std::string lines;
        for (const Flag& flag : flags) {
            if (!(values[n] & flag.bit)) continue;
            names.push_back(flag.name);
            lines += flag.line;
        }
        char flags_line[40];
        snprintf(flags_line, sizeof flags_line, " - attribute flags are 0x%02X\n", values[n]);
        EXPECT_NE(texts[n].out.find(flags_line + lines + " - The load module contains"),
                  std::string::npos)
            << texts[n].out;
        JsonValue header = JsonValue::parse(docs[n].out)["header"];
        EXPECT_EQ(header["attribute_flags"], values[n]);
        EXPECT_EQ(header["attribute_flag_names"], JsonValue::array(names));
        EXPECT_EQ(docs[n].status, 0);
        documents.push_back(docs[n].out);
    }
    EXPECT_EQ(schema_faults("lmreport", documents), "");
}

// The code section count as the text report states it, 0 to 65535, and how
// many entries the run lists: the count taken signed, none when negative.
TEST_F(JsonReport, SectionCountAsTheReportStatesIt) {
    struct Case {
        int16_t count;
        unsigned stated;
        unsigned listed;
        size_t elements;  // in the array: the module holds two entries
        int status;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {2, 2, 2, 2, 0},
        {-1, 65535, 0, 0, 0},                         // 0xFFFF
        {-32768, 32768, 0, 0, 0},                     // 0x8000
        {32767, 32767, 32767, 2, kErrorSectionRead},  // 0x7FFF: the file ends after two
    };
    std::vector<fixture::Bytes> modules;
    for (const Case& c : cases) {
        Module m;
        m.sections = {{"FIRST", 0, 1}, {"SECOND", 0, 2}};
        m.header.code_section_count = c.count;
        modules.push_back(build(m));
    }
    std::vector<std::vector<std::string>> text_runs = put_all(modules, "S");
    std::vector<std::vector<std::string>> json_runs;
    for (size_t n = 0; n < modules.size(); n++)
        json_runs.push_back({"--json", "S" + std::to_string(n)});
    const auto [texts, docs] = run_both(text_runs, json_runs);
    std::vector<std::string> documents;
    for (size_t n = 0; n < modules.size(); n++) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.count);
        const std::string heading =
            c.stated == 0 ? "no code sections" : std::to_string(c.stated) + " code sections";
        EXPECT_NE(texts[n].out.find(" - The load module contains " + heading + ":\n"),
                  std::string::npos)
            << texts[n].out;
        JsonValue doc = JsonValue::parse(docs[n].out);
        EXPECT_EQ(doc["header"]["code_section_count"], c.stated);
        EXPECT_EQ(doc["header"]["code_sections_listed"], c.listed);
        EXPECT_EQ(doc["code_sections"].size(), c.elements);
        EXPECT_EQ(docs[n].status, c.status);
        EXPECT_EQ(texts[n].status, c.status);
        documents.push_back(docs[n].out);
    }
    EXPECT_EQ(schema_faults("lmreport", documents), "");
}

// The document of every cut of the example: valid, its status that of the
// text run with its message, its arrays the records read before the cut,
// closed.
TEST_F(JsonReport, EveryCutIsAWholeDocumentThatKeepsWhatWasRead) {
    Layout at;
    Bytes full = build(example_module(), &at);
    std::vector<std::vector<std::string>> text_runs;
    for (size_t length = 0; length <= full.size(); length++) {
        std::string name = "C" + std::to_string(length);
        put(name + ".LM", Bytes(full.begin(), full.begin() + static_cast<long>(length)));
        text_runs.push_back({name, "d", "s"});
    }
    const auto [texts, docs] = run_text_and_json(text_runs);
    const JsonValue whole = JsonValue::parse(docs.back().out);
    ASSERT_EQ(docs.back().status, 0);
    std::vector<std::string> documents;
    for (size_t length = 0; length <= full.size(); length++) {
        SCOPED_TRACE("cut at " + std::to_string(length));
        const RunResult& r = docs[length];
        const int status = texts[length].status;
        ASSERT_EQ(r.status, status);
        // Standard error: what the text run copies there, less the banner.
        ASSERT_EQ(r.err, texts[length].err.substr(kBanner.size()));
        JsonValue doc = JsonValue::parse(r.out);
        documents.push_back(r.out);
        EXPECT_EQ(doc["status"], status);
        EXPECT_EQ(doc["error"], error_of(status, json_message(status)));
        EXPECT_EQ(doc.contains("header"), status != kErrorHeaderRead);
        for (const char* key : {"code_sections", "directory", "symbols"}) {
            if (!doc.contains(key)) continue;
            const JsonValue part = doc[key];
            ASSERT_TRUE(part.is_array()) << key;
            const JsonValue all = whole[key];
            ASSERT_LE(part.size(), all.size()) << key;
            for (size_t i = 0; i < part.size(); i++) EXPECT_EQ(part[i], all[i]) << key << " " << i;
        }
        // A table that is present holds an array whatever fails in it: the
        // entries read whole before the cut.
        if (status == kErrorDirectoryRead) {
            ASSERT_TRUE(doc.contains("directory"));
            size_t whole_entries = length < at.directory + 4 ? 0 : (length - at.directory - 4) / 30;
            EXPECT_EQ(doc["directory"].size(), whole_entries);
        }
        if (status >= kErrorSymbolSeek && status <= kErrorSymbolFirst) {
            ASSERT_TRUE(doc.contains("symbols"));
            EXPECT_EQ(doc["symbols"].size(), 0u);
        }
        if (status >= kErrorSymbolLast) {
            EXPECT_EQ(doc["symbols"], whole["symbols"]);
        }
        EXPECT_EQ(doc.contains("symbols"), status == 0 || status >= kErrorSymbolSeek);
    }
    EXPECT_EQ(schema_faults("lmreport", documents), "");
}

// Each failure: its number, the message the text report prints for it (or a
// description where it prints none), the lines on standard error.
TEST_F(JsonReport, FailuresCarryTheirNumberAndMessage) {
    Bytes good = build(example_module());
    put("SHORT.LM", Bytes(good.begin(), good.begin() + 40));
    put("CUT.LM", Bytes(good.begin(), good.begin() + 100));
    Bytes foreign(64, 0);
    foreign[0] = 'M';
    foreign[1] = 'Z';
    put("PROG.EXE", foreign);
    Module marked = example_module();
    marked.directory->mark = 0xBBBA;
    put("MARK.LM", build(marked));
    Module long_name = example_module();
    long_name.symbols->symbols[1].name_length = 32;
    put("LONG.LM", build(long_name));
    // One change to the example for each failure no cut of it reaches.
    auto variant = [this](const char* name, void (*change)(Module&)) {
        Module m = example_module();
        change(m);
        put(name, build(m));
    };
    variant("NEGDIR.LM", [](Module& m) { m.header.directory_offset = 0x80000000u; });
    variant("NEGSYM.LM", [](Module& m) { m.header.symbol_table_offset = 0xFFFFFFF0u; });
    variant("SYMMARK.LM", [](Module& m) { m.symbols->mark = 0xCCCD; });
    variant("LAST.LM", [](Module& m) { m.symbols->after_records = {0x45, 0}; });
    variant("ENDMARK.LM", [](Module& m) { m.symbols->end_mark = 0xEEEF; });
    struct Case {
        std::vector<std::string> words;
        int status;
        std::string err;  // the message line, which the error line follows
    };
    const Case cases[] = {
        {{}, 18, kNoFilename + "\n"},                       // no name
        {{"NOSUCH", "~T"}, 19, open_failure("NOSUCH.LM")},  // no such file
        {{"SHORT"}, 10, kEndOfFile},                        // the header cut short
        {{"CUT", "d"}, 38, kEndOfFile},                     // a code section entry cut short
        {{"PROG.EXE"}, 11, ""},                             // no load module mark
        {{"MARK", "d", "s"}, 111, ""},                      // the directory's mark wrong
        {{"LONG", "d", "s"}, 215, ""},                      // a name of 32 characters
        {{"NEGDIR", "d"}, 109, ""},                         // a negative directory offset
        {{"NEGSYM", "d", "s"}, 209, ""},                    // a negative symbol table offset
        {{"SYMMARK", "d", "s"}, 211, ""},                   // the symbol table's mark wrong
        {{"LAST", "d", "s"}, 225, ""},                      // a byte after the last record
        {{"ENDMARK", "d", "s"}, 227, ""},                   // the end mark wrong
    };
    // The cases, then a run with no name at all, in one batch.
    std::vector<std::vector<std::string>> runs;
    for (const Case& c : cases) runs.push_back(c.words);
    runs.push_back({});
    std::vector<RunResult> results = json_each(runs);
    std::vector<std::string> documents;
    for (size_t n = 0; n < std::size(cases); n++) {
        const Case& c = cases[n];
        const RunResult& r = results[n];
        SCOPED_TRACE(c.status);
        JsonValue doc = JsonValue::parse(r.out);
        EXPECT_EQ(doc["error"], error_of(c.status, json_message(c.status, "NOSUCH.LM")));
        EXPECT_EQ(doc["status"], c.status);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err + error_line(c.status));
        EXPECT_EQ(doc.contains("file"), c.status != 18);
        EXPECT_EQ(doc.contains("line_tag"), false);  // the tag comes after the open
        EXPECT_EQ(doc.contains("header"), c.status > kErrorOpen);
        // The listing that failed holds what was read before the failure.
        if (c.status == kErrorDirectorySeek) {
            EXPECT_EQ(doc["directory"].size(), 0u);
        }
        if (c.status == kErrorSymbolSeek || c.status == kErrorSymbolMark) {
            EXPECT_EQ(doc["symbols"].size(), 0u);
        }
        if (c.status == kErrorSymbolLast || c.status == kErrorSymbolEnd) {
            EXPECT_EQ(doc["symbols"].size(), 3u);
        }
        documents.push_back(r.out);
    }
    // A FIFO cannot be positioned: 9, and no header. DOS has no FIFOs.
    if (!testing_dos_build()) {
        std::string fifo = dir + "/PIPE.LM";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
        RunOptions options;
        options.directory = dir;
        if (testing_windows_build())
            options.while_running = [&] { close(open(fifo.c_str(), O_WRONLY)); };
        RunResult r = run_program(lmreport_program(), {"--json", "PIPE"}, options);
        JsonValue doc = JsonValue::parse(r.out);
        EXPECT_EQ(doc["error"], error_of(9, json_message(kErrorHeaderSeek)));
        EXPECT_FALSE(doc.contains("header"));
        EXPECT_EQ(r.status, 9);
        documents.push_back(r.out);
    }
    // With no name at all, the document holds just these.
    EXPECT_EQ(results.back().out,
              "{\n  \"program\": \"lmreport\",\n  \"version\": \"" PROJECT_VERSION_TEXT
              "\",\n  \"error\": {\"number\": 18, \"message\": \"" +
                  kNoFilename + "\"},\n  \"status\": 18\n}\n");
    EXPECT_EQ(schema_faults("lmreport", documents), "");
}

// Names from the module are byte strings: each byte the character of its own
// code point, JSON's escapes for quotes, backslashes and control bytes; empty
// and full-width names whole.
TEST_F(JsonReport, ModuleNamesAreByteStrings) {
    Module m;
    m.header.module_name = "CAF\xC9\"\\\x01";
    m.sections = {{"EIGHTCHR", 0xC0000000u, 7}, {"", 0x40000000u, 0}};
    Directory d;
    d.entries = {entry(-1, "\xFFQ\"", 0, 0, 0, 0, 0, 1000),
                 entry(0, "NINEBYTES", 0, 0, 0, 0, 0, 1001)};
    m.directory = d;
    SymbolTable t;
    t.symbols = {symbol(0, 0, 0, 0, 0, "A\\B\x7F\x80"),
                 symbol(0, 0, 0, 0, 0, std::string("IN\0NER", 6))};
    m.symbols = t;
    RunResult r = run_module(build(m), {"--json", "M", "d", "s"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("\"module_name\": \"CAF\xC3\x89\\\"\\\\\\u0001\""), std::string::npos)
        << r.out;
    JsonValue doc = JsonValue::parse(r.out);
    EXPECT_EQ(doc["header"]["module_name"], "CAF\xC3\x89\"\\\x01");
    EXPECT_EQ(doc["code_sections"][0]["section_name"], "EIGHTCHR");
    EXPECT_EQ(doc["code_sections"][0]["resident"], true);
    EXPECT_EQ(doc["code_sections"][0]["nocache"], true);
    EXPECT_EQ(doc["code_sections"][1]["section_name"], "");
    EXPECT_EQ(doc["code_sections"][1]["resident"], false);
    EXPECT_EQ(doc["directory"][0]["sect"], -1);
    EXPECT_EQ(doc["directory"][0]["mod_name"], "\xC3\xBFQ\"");
    EXPECT_TRUE(doc["directory"][0]["ver"].is_null());  // 1000: the column is blank
    EXPECT_EQ(doc["directory"][1]["mod_name"], "NINEBYTES");
    EXPECT_EQ(doc["directory"][1]["ver"], JsonValue::parse(R"({"major": 0, "minor": 1001})"));
    EXPECT_EQ(doc["symbols"][0]["symbol_name"], "A\\B\x7F\xC2\x80");
    EXPECT_EQ(doc["symbols"][1]["symbol_name"], "IN");
    EXPECT_EQ(schema_faults("lmreport", r.out), "");
}

// Words from the command line as the platform passed them: UTF-8 where they
// are valid; a name that begins "--" reachable as a path.
TEST_F(JsonReport, CommandLineWords) {
    put("PAYROLL.LM", build(example_module()));
    // A tag outside ASCII, and after --json the help words, which are names
    // there like any other, in one batch.
    const std::vector<RunResult> results = json_each({{"PAYROLL", "~\xCE\xA9"}, {"--help"}});
    const RunResult& tagged = results[0];
    EXPECT_EQ(JsonValue::parse(tagged.out)["line_tag"], "~\xCE\xA9       ");
    if (!testing_dos_build()) {
        put("--json.LM", build(example_module()));
        RunResult dashed = json({"./--json.LM"});
        EXPECT_EQ(dashed.out, payroll_json("./--json.LM", "", 0));
    }
    const RunResult& help = results[1];
    EXPECT_EQ(JsonValue::parse(help.out)["error"],
              error_of(19, json_message(kErrorOpen, "--help.LM")));
    EXPECT_EQ(help.status, 19);
    EXPECT_EQ(schema_faults("lmreport", std::vector<std::string>{tagged.out, help.out}), "");
}

// A word of the command line is its bytes where it is valid UTF-8, each
// other byte the character of its code point; where it is not, so that two
// words can give one string, its byte string comes as well under the key
// with "_bytes", from which a script gets the bytes back. A tag can end in
// the middle of a sequence.
TEST_F(JsonReport, AWordThatIsNotUtf8ComesAsAByteStringToo) {
    if (testing_windows_build() || testing_dos_build())
        GTEST_SKIP() << "Windows and DOS take their words in their own encodings";
    struct Case {
        std::string name;  // a file of that name with ".LM" is there, but for NO...
        std::string tag;
        const char* file;  // the strings the document gives, or null for none
        const char* file_bytes;
        const char* line_tag;
        const char* line_tag_bytes;
    };
    const Case cases[] = {
        {"\xC3\xA9", "", "\xC3\xA9.LM", nullptr, nullptr, nullptr},
        {"\xE9", "~\xE9", "\xC3\xA9.LM", "\xC3\xA9.LM", "~\xC3\xA9        ", "~\xC3\xA9        "},
        {"A\xC3\xA9\xE9", "~\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", "A\xC3\xA9\xC3\xA9.LM",
         "A\xC3\x83\xC2\xA9\xC3\xA9.LM", "~\xE2\x82\xAC\xE2\x82\xAC\xC3\xA2\xC2\x82 ",
         "~\xC3\xA2\xC2\x82\xC2\xAC\xC3\xA2\xC2\x82\xC2\xAC\xC3\xA2\xC2\x82 "},
        {"NO\xE9", "", "NO\xC3\xA9.LM", "NO\xC3\xA9.LM", nullptr, nullptr},
    };
    std::vector<std::vector<std::string>> runs;
    for (const Case& c : cases) {
        if (c.name.rfind("NO", 0) != 0) put(c.name + ".LM", build(example_module()));
        runs.push_back({c.name});
        if (!c.tag.empty()) runs.back().push_back(c.tag);
    }
    const std::vector<RunResult> results = json_each(runs);
    std::vector<std::string> documents;
    for (size_t i = 0; i < std::size(cases); i++) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        JsonValue doc = JsonValue::parse(results[i].out);
        const std::pair<const char*, const char*> keys[] = {{"file", c.file},
                                                            {"file_bytes", c.file_bytes},
                                                            {"line_tag", c.line_tag},
                                                            {"line_tag_bytes", c.line_tag_bytes}};
        for (const auto& [key, value] : keys) {
            EXPECT_EQ(doc.contains(key), value != nullptr) << key;
            if (value != nullptr) {
                EXPECT_EQ(doc[key], value) << key;
            }
        }
        // As a script reads the name back: from file_bytes where it is there,
        // each character a byte, else from file as UTF-8.
        std::string name = doc["file"].as_string();
        if (doc.contains("file_bytes")) {
            name.clear();
            const std::string form = doc["file_bytes"].as_string();
            for (size_t at = 0; at < form.size(); at++) {
                unsigned char lead = static_cast<unsigned char>(form[at]);
                name += lead < 0x80 ? form[at]
                                    : static_cast<char>((lead & 0x03) << 6 | (form[++at] & 0x3F));
            }
        }
        EXPECT_EQ(name, c.name + ".LM");
        EXPECT_EQ(results[i].status, c.name.rfind("NO", 0) == 0 ? 19 : 0);
        documents.push_back(results[i].out);
    }
    EXPECT_EQ(schema_faults("lmreport", documents), "");
}

// Standard output holds the document alone, wherever it goes; standard error
// the failure's lines only when standard output is redirected, and nothing
// when both are one file, which then holds valid JSON.
TEST_F(JsonReport, StandardOutputHoldsTheDocumentAlone) {
    put("PAYROLL.LM", build(example_module()));
    // The example and a name that does not open, each to every output, all
    // at once where the emulator allows it.
    // DOS has no pipes: there the redirected output is a file.
    const Output redirect = testing_dos_build() ? Output::File : Output::Pipe;
    const Output kinds[] = {redirect, Output::DevNull, Output::Terminal};
    std::vector<std::vector<std::string>> runs;
    std::vector<Output> outputs;
    for (Output output : kinds) {
        runs.insert(runs.end(), {{"PAYROLL", "d", "s"}, {"NOSUCH"}});
        outputs.insert(outputs.end(), {output, output});
    }
    const std::vector<RunResult> results = json_each(runs, outputs);
    for (size_t i = 0; i < std::size(kinds); i++) {
        const Output output = kinds[i];
        SCOPED_TRACE(static_cast<int>(output));
        bool redirected = output == redirect;
        bool compare_out = redirected || (output == Output::Terminal && !testing_windows_build() &&
                                          !testing_dos_build());
        const RunResult& ok = results[2 * i];
        if (compare_out) {
            EXPECT_EQ(ok.out, payroll_json("PAYROLL.LM", "", 2));
        }
        EXPECT_EQ(ok.err, "");
        const RunResult& bad = results[2 * i + 1];
        if (compare_out) {
            EXPECT_EQ(JsonValue::parse(bad.out)["status"], 19);
        }
        EXPECT_EQ(bad.err, redirected ? open_failure("NOSUCH.LM") + error_line(19) : std::string());
        EXPECT_EQ(bad.status, 19);
    }
    if (!testing_dos_build()) {
        RunOptions merged;
        merged.directory = dir;
        merged.error_to_output = true;
        RunResult both = run_program(lmreport_program(), {"--json", "NOSUCH"}, merged);
        EXPECT_EQ(JsonValue::parse(both.out)["status"], 19);
        EXPECT_EQ(schema_faults("lmreport", both.out), "");
    }
    // DOS has no device that refuses writes.
    if (!testing_dos_build()) {
        RunResult full = json({"PAYROLL", "d", "s"}, Output::DevFull);
        EXPECT_EQ(full.status, 20);
    }
}

}  // namespace
