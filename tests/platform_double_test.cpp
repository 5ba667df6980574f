// The report code run in-process over the in-memory platform double, under
// the real reader: the failures a real file cannot show (a seek that fails, a
// read that fails in the middle of a table), the reads each table costs, the
// same report at every read-ahead size, and that every run starts from a
// fresh state.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "example_module.h"
#include "expected_report.h"
#include "fixture_writer.h"
#include "header.h"
#include "input.h"
#include "memory_platform.h"
#include "platform.h"
#include "report.h"
#include "run.h"

using namespace fixture;
using namespace expected;

namespace {

struct Captured {
    std::string out;
    std::string err;
    int status;
};

// Runs lmreport in-process over the words with the module held as file.
Captured run_words(const Bytes& module, const std::string& file, std::vector<std::string> words) {
    memory_platform::add_file(file, module);
    memory_platform::new_streams();
    words.insert(words.begin(), "lmreport");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    Captured c{};
    c.status = lmreport_run(static_cast<int>(argv.size()), argv.data());
    c.out = memory_platform::written(1);
    c.err = memory_platform::written(2);
    return c;
}

// Runs lmreport in-process with the module as M.LM; standard output counts as
// redirected, so channel 1 lines are copied to err.
Captured run_module(const Bytes& module, std::vector<std::string> words) {
    return run_words(module, "M.LM", std::move(words));
}

class PlatformDouble : public ::testing::Test {
  protected:
    // The seeks and reads a section makes are counted where each reaches the
    // file: with the input read as it comes.
    void SetUp() override { as_it_comes(); }
    static void as_it_comes() {
        memory_platform::reset();
        memory_platform::set_read_ahead(memory_platform::kAsItComes);
    }
};

Module two_sections() {
    Module m;
    m.header.module_name = "TWO";
    m.sections = {{"FIRST", 0, 16}, {"SECOND", 0, 32}};
    return m;
}

// The memory platform's files carry the date and time words 0.
const std::string kNoTime = "00:00 00/00/80";
const std::string kTwoTop = stamp("M.LM", "", kNoTime) + default_header("TWO") +
                            section_heading("2") +
                            "    Code section  1:    FIRST - length 16 bytes\n";

TEST_F(PlatformDouble, FailuresInsideTheCodeSectionTable) {
    struct Case {
        const char* what;
        int failing_seek;
        int failing_read;
        std::string tail;  // after the first entry
        std::string err;   // after the banner
        int status;
    };
    const Case cases[] = {
        // Seek 1 positions at the header, seek 2 at entry 1, seek 3 at entry 2.
        {"seek to the second entry", 3, 0, error_line(37), error_line(37), 37},
        // Read 1 takes the header, read 2 entry 1, read 3 entry 2.
        {"read of the second entry", 0, 3, kReadError + error_line(38), kReadError + error_line(38),
         38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        as_it_comes();
        memory_platform::fail_seek(c.failing_seek);
        memory_platform::fail_read(c.failing_read);
        Captured r = run_module(build(two_sections()), {"M"});
        EXPECT_EQ(r.out, kBanner + kTwoTop + c.tail);
        EXPECT_EQ(r.err, kBanner + c.err);
        EXPECT_EQ(r.status, c.status);
    }
}

TEST_F(PlatformDouble, HeaderSeekAndReadFailures) {
    memory_platform::fail_seek(1);
    Captured seek = run_module(build(two_sections()), {"M"});
    EXPECT_EQ(seek.out, kBanner + stamp("M.LM", "", kNoTime) + error_line(9));
    EXPECT_EQ(seek.status, 9);

    as_it_comes();
    memory_platform::fail_read(1);
    Captured read = run_module(build(two_sections()), {"M"});
    EXPECT_EQ(read.out, kBanner + stamp("M.LM", "", kNoTime) + kReadError + error_line(10));
    EXPECT_EQ(read.status, 10);
}

TEST_F(PlatformDouble, FailedSeekPastTheWordTableEndsWith212) {
    Module m;
    SymbolTable t;
    t.words = {1, 2, 3};
    t.symbols = {symbol(0, 0, 0, 0, 0, "S")};
    m.symbols = t;
    // Seek 1 is the header, 2 the symbol table, 3 the pass over the word table.
    memory_platform::fail_seek(3);
    Captured r = run_module(build(m), {"M", "a", "b"});
    const std::string end = kListingOpener + kNoDirectory + kListingOpener + error_line(212);
    EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
    EXPECT_EQ(r.err, kBanner + error_line(212));
    EXPECT_EQ(r.status, 212);
}

TEST_F(PlatformDouble, InputFetchIsOneExactReadThatNamesItsFailure) {
    std::vector<unsigned char> bytes(40000, 0x5A);
    memory_platform::add_file("BIG", bytes);
    ASSERT_EQ(input_open("BIG"), 0);
    std::vector<unsigned char> buffer(65535);
    ReportOutput output;
    report_begin(output);

    EXPECT_EQ(input_fetch(buffer.data(), 0), INPUT_WHOLE);
    EXPECT_TRUE(memory_platform::read_sizes().empty());
    EXPECT_EQ(input_fetch(buffer.data(), 16385), INPUT_WHOLE);
    EXPECT_EQ(buffer[16384], 0x5A);
    // 23615 bytes remain: the read comes back short.
    EXPECT_EQ(input_fetch(buffer.data(), 65535), INPUT_SHORT);
    memory_platform::fail_read(3);
    EXPECT_EQ(input_fetch(buffer.data(), 1), INPUT_FAILED);
    EXPECT_EQ(memory_platform::read_sizes(), (std::vector<unsigned>{16385, 65535, 1}));
    report_close(output, 0);
    input_close();
    // A read never prints: the run's renderer prints the failure.
    EXPECT_EQ(memory_platform::written(1), "");
    EXPECT_EQ(memory_platform::written(2), "");
}

TEST_F(PlatformDouble, ListingsReadEachRecordInOneRead) {
    Module m;
    Directory d;
    d.entries = {entry(1, "A", 0, 0, 0, 0, 0, 0), entry(2, "B", 0, 0, 0, 0, 0, 0)};
    m.directory = d;
    SymbolTable t;
    t.words = {7, 7};
    t.symbols = {symbol(0, 0, 0, 0, 0, "ONE", 2), symbol(0, 0, 0, 0, 0, "THREE")};
    m.symbols = t;
    Captured r = run_module(build(m), {"M", "a", "b"});
    EXPECT_EQ(r.status, 0);
    // Header; directory head and two entries; symbol head, first length byte,
    // two fillers, the record ONE with the next length, THREE with the final
    // zero, and the end mark. The word table is passed over by a seek.
    EXPECT_EQ(memory_platform::read_sizes(),
              (std::vector<unsigned>{64, 4, 30, 30, 6, 1, 1, 1, 3 + 9, 5 + 9, 2}));
}

TEST_F(PlatformDouble, EveryRunStartsFresh) {
    Bytes module = build(two_sections());
    Captured plain = run_module(module, {"M", "a"});
    Captured tagged = run_module(module, {"M", "~T", "a"});
    Captured again = run_module(module, {"M", "a"});
    EXPECT_NE(plain.out, tagged.out);
    EXPECT_EQ(again.out, plain.out);
    EXPECT_EQ(again.err, plain.err);
    EXPECT_EQ(again.status, 0);

    // A failed device test is reported once, on the run's first call.
    memory_platform::set_device(false, false, 6);
    Captured failed = run_module(module, {"M"});
    EXPECT_EQ(failed.err, "DOS error 6??\n");
    EXPECT_EQ(failed.out, plain.out.substr(0, failed.out.size()));
    memory_platform::set_device(true, true);
    EXPECT_EQ(run_module(module, {"NOSUCH"}).err, "");
}

const memory_platform::ReadAheadSize kSizes[] = {memory_platform::kNative, memory_platform::kDos,
                                                 memory_platform::kAsItComes};

// Modules that cross the read-ahead's buffers: tables beyond 16 and 64 KiB,
// a table that lies before the one read last, filler runs across a buffer's
// end.
Module large_module() {
    Module m;
    for (int i = 0; i < 700; i++) m.sections.push_back({"S" + std::to_string(i), 0, 7});
    Directory d;
    for (int i = 0; i < 2500; i++)
        d.entries.push_back(entry(static_cast<int16_t>(i), "M", 1, 2, 3, 0, 0, 0x0411));
    m.directory = d;
    SymbolTable t;
    t.words.assign(9000, 0xABCD);
    for (int i = 0; i < 300; i++)
        t.symbols.push_back(
            symbol(1, 2, 3, 4, 5, std::string(1 + i % 31, 'N'), i % 7 == 0 ? 70000 : i % 3));
    m.symbols = t;
    return m;
}

TEST_F(PlatformDouble, EveryReadAheadSizeGivesTheSameReport) {
    const Bytes modules[] = {build(example_module()), build(large_module())};
    for (const Bytes& module : modules) {
        for (const std::vector<std::string>& words :
             {std::vector<std::string>{"M", "d", "s"}, {"M", "~TAG", "d", "s"}}) {
            as_it_comes();
            Captured want = run_module(module, words);
            EXPECT_EQ(want.status, 0);
            for (const auto& size : kSizes) {
                SCOPED_TRACE(size.capacity);
                memory_platform::reset();
                memory_platform::set_read_ahead(size);
                Captured got = run_module(module, words);
                EXPECT_EQ(got.out, want.out);
                EXPECT_EQ(got.err, want.err);
                EXPECT_EQ(got.status, want.status);
            }
        }
    }
}

// A read that touches a bad byte fails, at every size, and only that read:
// the lines before it are all printed.
TEST_F(PlatformDouble, ABadRegionFailsTheReadThatTouchesIt) {
    Module m = large_module();
    Layout at;
    Bytes module = build(m, &at);
    struct Case {
        const char* what;
        int64_t bad;
        int status;
        std::string last;  // the last line before the error line
    };
    const int64_t first_symbol = static_cast<int64_t>(at.symbol_table) + 6 + 2 * 9000;
    const Case cases[] = {
        {"the second code section", 0x40 + 32 + 5, 38, kReadError},
        {"directory entry 2000", static_cast<int64_t>(at.directory) + 4 + 30 * 1999 + 29, 110,
         " 1998 " + std::string("M") + std::string(7 + 2, ' ') +
             "01      2     3   00:00 00/00/80   1.17\n"},
        {"the filler before the first symbol", first_symbol + 1, 214, kListingOpener},
    };
    for (const Case& c : cases) {
        for (const auto& size : kSizes) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(size.capacity));
            memory_platform::reset();
            memory_platform::set_read_ahead(size);
            memory_platform::fail_bytes(c.bad, c.bad + 1);
            Captured r = run_module(module, {"M", "d", "s"});
            EXPECT_EQ(r.status, c.status);
            std::string tail = c.last + error_line(c.status);
            ASSERT_GE(r.out.size(), tail.size());
            EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
        }
    }
}

// The stamp as the text shows it and as the document gives it. A date word
// of 0 is no date (month 0, day 0 of 1980): the system could not give one,
// so the document's year is 0 too; the words of a stamp the system could not
// give at all are both 0, every field 0. Any other date is as stored.
TEST_F(PlatformDouble, TheStampLineShowsTheFilesDateAndTime) {
    struct Case {
        uint16_t date;
        uint16_t time;
        const char* text;
        const char* document;
    };
    const Case cases[] = {
        {fixture::dos_date(2026, 12, 22), fixture::dos_time(10, 15), "10:15 12/22/26",
         "{\"year\": 2026, \"month\": 12, \"day\": 22, \"hour\": 10, \"minute\": 15, "
         "\"second\": 0}"},
        {0, 0, "00:00 00/00/80",
         "{\"year\": 0, \"month\": 0, \"day\": 0, \"hour\": 0, \"minute\": 0, \"second\": 0}"},
        // DOS hands over the words of the file's entry, a time with no date.
        {0, fixture::dos_time(10, 15), "10:15 00/00/80",
         "{\"year\": 0, \"month\": 0, \"day\": 0, \"hour\": 10, \"minute\": 15, \"second\": 0}"},
        {fixture::dos_date(1981, 0, 0), 1, "00:00 00/00/81",
         "{\"year\": 1981, \"month\": 0, \"day\": 0, \"hour\": 0, \"minute\": 0, \"second\": 2}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        memory_platform::reset();
        memory_platform::add_file("S.LM", build(two_sections()), c.date, c.time);
        memory_platform::new_streams();
        char name[] = "S";
        char json[] = "--json";
        char program[] = "lmreport";
        char* argv[] = {program, name, nullptr};
        EXPECT_EQ(lmreport_run(2, argv), 0);
        const std::string line = stamp("S.LM", "", c.text);
        EXPECT_EQ(memory_platform::written(1).substr(kBanner.size(), line.size()), line);

        memory_platform::new_streams();
        char* json_argv[] = {program, json, name, nullptr};
        EXPECT_EQ(lmreport_run(3, json_argv), 0);
        const std::string member = std::string("\n  \"last_modified\": ") + c.document + ",\n";
        EXPECT_NE(memory_platform::written(1).find(member), std::string::npos)
            << memory_platform::written(1);
    }
}

// A name that opens nothing as the default extension's rule makes it is
// tried bare where the platform says so (POSIX): as typed where its last
// component has no ".", or without the "." that ends that component where
// it is its only one. A name that opens a file with the rule opens the
// same; one that opens neither way is reported as the rule makes it.
TEST_F(PlatformDouble, ANameThatOpensNothingIsTriedBareOnPosix) {
    struct Case {
        const char* word;
        const char* posix_opened;  // or null: 19
        const char* dos_opened;
        const char* module_name;  // of the file opened
        const char* failure;      // the name that the failure line shows
    };
    const Case cases[] = {
        {"NOEXT", "NOEXT", nullptr, "BARE", "NOEXT.LM"},
        {"NOEXT.", "NOEXT", nullptr, "BARE", "NOEXT."},
        {"dir/NOEXT", "dir/NOEXT", nullptr, "DIRBARE", "dir/NOEXT.LM"},
        {"BOTH", "BOTH.LM", "BOTH.LM", "WITHLM", ""},
        {"BOTH.", "BOTH", nullptr, "BOTHBARE", "BOTH."},
        {"DOT.", "DOT.", "DOT.", "DOTTED", ""},
        {"A.B.", nullptr, nullptr, "", "A.B."},
        {"NOSUCH", nullptr, nullptr, "", "NOSUCH.LM"},
        {"", nullptr, nullptr, "", ".LM"},
        {".", nullptr, nullptr, "", "."},
    };
    const std::pair<const char*, const char*> files[] = {
        {"NOEXT", "BARE"},     {"dir/NOEXT", "DIRBARE"}, {"BOTH", "BOTHBARE"},
        {"BOTH.LM", "WITHLM"}, {"DOT.", "DOTTED"},       {"A.B", "AB"}};
    for (bool posix : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(posix ? "POSIX: " : "DOS: ") + c.word);
            memory_platform::reset();
            if (posix) {
                memory_platform::set_path_separators("\\:/");
                memory_platform::set_bare_names(true);
            }
            for (const auto& [file, module_name] : files) {
                Module m;
                m.header.module_name = module_name;
                memory_platform::add_file(file, build(m));
            }
            memory_platform::new_streams();
            std::string word = c.word;
            char program[] = "lmreport";
            char* argv[] = {program, &word[0], nullptr};
            int status = lmreport_run(2, argv);
            const char* opened = posix ? c.posix_opened : c.dos_opened;
            if (opened != nullptr) {
                EXPECT_EQ(memory_platform::written(1), kBanner + stamp(opened, "", kNoTime) +
                                                           default_header(c.module_name) +
                                                           section_heading("no"));
                EXPECT_EQ(status, 0);
            } else {
                EXPECT_EQ(memory_platform::written(1),
                          kBanner + open_failure(c.failure) + error_line(19));
                EXPECT_EQ(status, 19);
            }
        }
    }
}

// Standard output goes out in whole 64 KiB blocks to a file and to a device
// that is no terminal (the null device); a terminal gets each call's text at
// its end. The bytes are the same every way.
TEST_F(PlatformDouble, StandardOutputGoesOutInWholeBlocksUnlessATerminal) {
    Bytes module = build(large_module());
    struct Case {
        const char* what;
        bool device;
        bool terminal;
    };
    const Case cases[] = {
        {"a file", false, false}, {"the null device", true, false}, {"a terminal", true, true}};
    std::string first;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memory_platform::reset();
        memory_platform::set_device(true, c.device);
        memory_platform::set_terminal(c.terminal);
        Captured r = run_module(module, {"M", "d", "s"});
        EXPECT_EQ(r.status, 0);
        if (first.empty()) first = r.out;
        EXPECT_EQ(r.out, first);
        // To a file the banner goes out on its own, before its copy.
        size_t after_banner = c.device ? 0 : kBanner.size();
        int blocks =
            static_cast<int>((r.out.size() - after_banner + 65535) / 65536) + (c.device ? 0 : 1);
        if (c.terminal) {
            EXPECT_GT(memory_platform::write_calls(1), 3000);  // one a line, about
        } else {
            EXPECT_EQ(memory_platform::write_calls(1), blocks);
        }
    }
    EXPECT_GT(first.size(), 2 * 65536u);
}

// Names, the file's and the module's, show each control byte (below 0x20,
// and 0x7F) as "?" on a terminal, which would act on it, as ls does: on
// standard output when it is one, and on standard error when it gets the
// copies and is one. A file, a pipe and the null device get the exact
// bytes, and the JSON document, whose escapes show no control byte, is the
// same everywhere. Other texts keep their line ends and form feeds, and
// CR LF is made as ever.
TEST_F(PlatformDouble, NamesShowControlBytesAsMarksOnATerminal) {
    Module m;
    m.header.module_name = "\x1B[31mRED";
    m.sections = {{"S\x07\x7FT", 0, 16}};
    Directory d;
    d.entries = {entry(1, "M\x1BN\n", 0, 0, 0, 0, 0, 0)};
    m.directory = d;
    SymbolTable t;
    t.symbols = {symbol(0, 0, 0, 0, 0, "SYM\x1B[0m\x01")};
    m.symbols = t;
    const Bytes module = build(m);
    const std::string missing = "NO\x1B[1m" + std::string(100, 'x') + "\x1B";
    // Each name as the bytes are, and as a terminal shows it.
    const std::pair<std::string, std::string> names[] = {
        {"\x1B[31mRED", "?[31mRED"}, {"S\x07\x7FT", "S??T"},
        {"M\x1BN\n", "M?N?"},        {"SYM\x1B[0m\x01", "SYM?[0m?"},
        {"F\x1B.LM", "F?.LM"},       {missing + ".LM", "NO?[1m" + std::string(100, 'x') + "?.LM"}};
    auto masked = [&names](std::string text) {
        for (const auto& [bytes, shown] : names)
            for (size_t at = text.find(bytes); at != std::string::npos; at = text.find(bytes, at))
                text.replace(at, bytes.size(), shown);
        return text;
    };
    auto with_crlf = [](const std::string& text) {
        std::string lines;
        for (char c : text) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return lines;
    };
    struct Case {
        const char* what;
        bool device;
        bool out_terminal;
        bool err_terminal;
        bool crlf;
    };
    const Case cases[] = {
        {"a file", false, false, false, false},
        {"the null device", true, false, false, false},
        {"a terminal", true, true, false, false},
        {"a file, standard error a terminal", false, false, true, false},
        {"a terminal, lines ending with CR LF", true, true, false, true},
        {"a file with CR LF, standard error a terminal", false, false, true, true},
    };
    const std::vector<std::string> runs[] = {
        {"F\x1B", "d", "s"}, {missing}, {"--json", "F\x1B", "d", "s"}, {"--json", missing}};
    std::vector<Captured> exact;  // to a file: the bytes as they are
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t i = 0; i < std::size(runs); i++) {
            memory_platform::reset();
            memory_platform::set_device(true, c.device);
            memory_platform::set_terminal(c.out_terminal, c.err_terminal);
            memory_platform::set_crlf(c.crlf);
            Captured r = run_words(module, "F\x1B.LM", runs[i]);
            if (exact.size() < std::size(runs)) {
                exact.push_back(r);
                continue;
            }
            const Captured& bytes = exact[i];
            bool json = i >= 2;
            std::string out = c.out_terminal && !json ? masked(bytes.out) : bytes.out;
            std::string err = c.device ? "" : c.err_terminal ? masked(bytes.err) : bytes.err;
            EXPECT_EQ(r.out, c.crlf ? with_crlf(out) : out) << i;
            EXPECT_EQ(r.err, c.crlf ? with_crlf(err) : err) << i;
            EXPECT_EQ(r.status, bytes.status) << i;
        }
    }
    // The bytes as they are, in their lines.
    EXPECT_NE(exact[0].out.find("\nFile F\x1B.LM last modified at "), std::string::npos);
    EXPECT_NE(exact[0].out.find("\nLoad Module: \x1B[31mRED\n"), std::string::npos);
    EXPECT_NE(exact[0].out.find("Code section  1:     S\x07\x7FT - length 16 bytes\n"),
              std::string::npos);
    EXPECT_NE(exact[0].out.find(" M\x1BN\n      00 "), std::string::npos);
    EXPECT_NE(exact[0].out.find(" SYM\x1B[0m\x01\n"), std::string::npos);
    EXPECT_EQ(exact[1].err, kBanner + open_failure(missing + ".LM") + error_line(19));
    EXPECT_NE(exact[2].out.find("\"module_name\": \"\\u001b[31mRED\""), std::string::npos);
}

// Each copy on standard error comes after everything standard output was
// given before it.
TEST_F(PlatformDouble, EachCopyFollowsTheOutputBeforeIt) {
    memory_platform::reset();
    Captured r = run_module(build(two_sections()), {"NOSUCH"});
    const std::string open_line = open_failure("NOSUCH.LM");
    EXPECT_EQ(memory_platform::both_in_order(),
              kBanner + kBanner + open_line + open_line + error_line(19) + error_line(19));
    EXPECT_EQ(r.status, 19);
}

// Where lines end with CR LF, every line feed of the report comes after a
// carriage return, those of values printed with %s among them, and nothing
// else changes.
TEST_F(PlatformDouble, CrLfLineEndsAreTheOnlyDifference) {
    Bytes module = build(example_module());
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"M", "d", "s"}, {"M", "~T", "d", "s"}, {"--help"}, {"NOSUCH"}}) {
        memory_platform::reset();
        Captured lf = run_module(module, words);
        memory_platform::reset();
        memory_platform::set_crlf(true);
        Captured crlf = run_module(module, words);
        std::string want;
        for (char c : lf.out) {
            if (c == '\n') want += '\r';
            want += c;
        }
        EXPECT_EQ(crlf.out, want);
        EXPECT_EQ(crlf.status, lf.status);
    }
}

}  // namespace
