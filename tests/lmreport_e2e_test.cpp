// The built lmreport, run as a user runs it: the run driver, the report
// channel, the header report and the code section table, with standard output,
// standard error and the exit status compared byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "errors.h"
#include "example_module.h"
#include "json_check.h"
#include "module_run.h"

using namespace fixture;
using namespace expected;

namespace {

class LmreportRun : public ModuleRun {};

// A module whose directory holds count entries, a line of the report each.
Module big_directory(int count) {
    Module m;
    Directory d;
    for (int i = 0; i < count; i++) d.entries.push_back(entry(1, "MODULE", 0, 0, 0, 0, 0, 0));
    m.directory = d;
    return m;
}

// Starts the lmreport under test (through the emulator, where one is set)
// with the words in folder, its standard output and standard error on the
// descriptors given, with TZ=UTC and in a process group of its own: for the
// tests that make the streams themselves. Returns its process, or -1.
pid_t start_lmreport(const std::vector<std::string>& words, const std::string& folder, int out,
                     int err) {
    std::vector<std::string> argv_text;
    const char* emulator = getenv("TEST_EMULATOR");
    if (emulator != nullptr && *emulator != '\0') argv_text.push_back(emulator);
    argv_text.push_back(lmreport_program());
    argv_text.insert(argv_text.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& word : argv_text) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    std::vector<std::string> environment_text = {"TZ=UTC"};
    for (char** variable = environ; *variable != nullptr; variable++)
        if (strncmp(*variable, "TZ=", 3) != 0) environment_text.push_back(*variable);
    std::vector<char*> environment;
    for (std::string& variable : environment_text) environment.push_back(&variable[0]);
    environment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    int spawned =
        posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) ADD_FAILURE() << argv[0] << " cannot be started: " << strerror(spawned);
    return spawned == 0 ? pid : -1;
}

TEST_F(LmreportRun, ReportsHeaderAndCodeSectionsOfTheExampleModule) {
    put("PAYROLL.LM", build(example_module()));
    RunResult r = run({"PAYROLL"});
    EXPECT_EQ(r.out, kBanner + stamp("PAYROLL.LM") + kPayrollReport);
    EXPECT_EQ(r.err, kBanner);
    EXPECT_EQ(r.status, 0);
}

TEST_F(LmreportRun, CopiesToStandardErrorOnlyWhenOutputIsRedirected) {
    put("PAYROLL.LM", build(example_module()));
    struct Case {
        Output output;
        bool copies;
    };
    std::vector<Case> cases = {
        {Output::File, true}, {Output::DevNull, false}, {Output::Terminal, false}};
    // DOS has no pipes.
    if (!testing_dos_build()) cases.push_back({Output::Pipe, true});
    // The example and a name that does not open, each to every output, all
    // at once where the emulator allows it.
    std::vector<std::vector<std::string>> runs;
    std::vector<Output> outputs;
    for (const Case& c : cases) {
        runs.insert(runs.end(), {{"PAYROLL.LM"}, {"NOSUCH", "~TAG"}});
        outputs.insert(outputs.end(), {c.output, c.output});
    }
    const std::vector<RunResult> results = run_each(runs, outputs);
    for (size_t i = 0; i < cases.size(); i++) {
        const Case& c = cases[i];
        SCOPED_TRACE(static_cast<int>(c.output));
        // Wine shows a terminal as a console, drawing the text with escape
        // sequences of its own, and DOSBox shows it on its own screen, so
        // there only the copies are compared.
        bool compare_out =
            c.output != Output::DevNull &&
            !((testing_windows_build() || testing_dos_build()) && c.output == Output::Terminal);
        const RunResult& ok = results[2 * i];
        if (compare_out) {
            EXPECT_EQ(ok.out, kBanner + stamp("PAYROLL.LM") + kPayrollReport);
        }
        EXPECT_EQ(ok.err, c.copies ? kBanner : "");
        EXPECT_EQ(ok.status, 0);

        const std::string failure = open_failure("NOSUCH.LM") + error_line(kErrorOpen);
        const RunResult& bad = results[2 * i + 1];
        if (compare_out) {
            EXPECT_EQ(bad.out, kBanner + failure);
        }
        EXPECT_EQ(bad.err, c.copies ? kBanner + failure : "");
        EXPECT_EQ(bad.status, 19);
    }
}

TEST_F(LmreportRun, TagPrefixesReportLinesAndFixesTheCountWidth) {
    put("PAYROLL.LM", build(example_module()));
    RunResult r = run({"PAYROLL.LM", "~PAY"});
    const std::string t = "~PAY      ";
    EXPECT_EQ(r.out, kBanner + stamp("PAYROLL.LM", t) + payroll_report(t));
    EXPECT_EQ(r.err, kBanner);
    EXPECT_EQ(r.status, 0);
}

TEST_F(LmreportRun, TagIsTheWordsFirstNineCharactersAsTheUsageTextSays) {
    // The usage text's example: the ~ is one of the nine.
    put("PAYROLL.LM", build(example_module()));
    const std::vector<RunResult> results = run_each({{"--help"}, {"PAYROLL.LM", "~PAYROLL-1"}});
    const RunResult& help = results[0];
    EXPECT_NE(help.out.find("~PAYROLL-1 gives \"~PAYROLL- \"\n"), std::string::npos) << help.out;
    const RunResult& r = results[1];
    EXPECT_EQ(r.out.find(kBanner + stamp("PAYROLL.LM", "~PAYROLL- ") +
                         "~PAYROLL- Load Module: PAYROLL\n"),
              0u)
        << r.out;
    EXPECT_EQ(r.status, 0);
}

// A tag outside ASCII is its word's UTF-8 bytes, nine at most, padded to ten
// like any other: the tagged report, with that tag.
TEST_F(LmreportRun, ATagOutsideAsciiIsItsUtf8Bytes) {
    put("PAYROLL.LM", build(example_module()));
    struct Case {
        const char* word;
        const char* tag;  // as printed, ten bytes
    };
    const Case cases[] = {
        {"~\xCE\xA9", "~\xCE\xA9       "},                              // U+03A9 omega
        {"~\xEF\xBC\xB0\xEF\xBC\xA1", "~\xEF\xBC\xB0\xEF\xBC\xA1   "},  // fullwidth "PA"
        {"~\xCE\xA9\xCE\xA9\xCE\xA9\xCE\xA9\xCE\xA9", "~\xCE\xA9\xCE\xA9\xCE\xA9\xCE\xA9 "},
    };
    std::vector<std::vector<std::string>> runs;
    for (const Case& c : cases) runs.push_back({"PAYROLL", c.word});
    std::vector<RunResult> results = run_each(runs);
    for (size_t n = 0; n < std::size(cases); n++) {
        const Case& c = cases[n];
        const RunResult& r = results[n];
        SCOPED_TRACE(c.word);
        EXPECT_EQ(r.out, kBanner + stamp("PAYROLL.LM", c.tag) + payroll_report(c.tag));
        EXPECT_EQ(r.err, kBanner);
        EXPECT_EQ(r.status, 0);
    }
}

TEST_F(LmreportRun, HeaderFieldsPrintAsTheyAreStored) {
    struct Case {
        const char* what;
        void (*change)(Header&);
        const char* lines;  // the header report between the name and the code section heading
    };
    const Case cases[] = {
        {"format 1.10 and 1.12 are not the latest, negative majors",
         [](Header& h) {
             h.format_version = 0x010A;
             h.linker_version = 0xFF01;
         },
         " - created by LINKER (V-1.1) at 00:00 00/00/80\n"
         " - this is a format 1.10 load module (NOT THE LATEST VERSION)\n"
         " - data segment size is no bytes\n"
         " - the data segment has no initialized data pointers\n"
         " - attribute flags are 0x00\n"},
        {"format above the latest, version 65535, all flags",
         [](Header& h) {
             h.format_version = 0x010C;
             h.linker_version = 0x80FF;
             h.version_number = 65535;
             h.data_segment_size = 1;
             h.init_pointer_count = 65535;
             h.attribute_flags = 0xFF;
             h.link_time = 0xFFFF;
             h.link_date = 0xFFFF;
         },
         " - created by LINKER (V-128.255) at 31:63 15/31/07\n"
         " - this is a format 1.12 load module (NOT THE LATEST VERSION)\n"
         " - the version number is 65535\n"
         " - data segment size is just 1 byte\n"
         " - the data segment has 65535 initialized data pointers\n"
         " - attribute flags are 0xFF\n"
         "     ?? 0x80 bit shouldn't be set\n"
         "     has call trace tables\n"
         "     has data section segment fixups\n"
         "     ?? 0x10 bit shouldn't be set\n"
         "     ?? 0x08 bit shouldn't be set\n"
         "     data section is non-swappable\n"
         "     is a system load module\n"
         "     is the main load module\n"},
    };
    std::vector<ModuleCase> runs;
    for (const Case& c : cases) {
        Module m;
        c.change(m.header);
        runs.push_back({build(m), {"M.LM"}});
    }
    std::vector<RunResult> results = run_modules(runs);
    for (size_t n = 0; n < std::size(cases); n++) {
        const Case& c = cases[n];
        const RunResult& r = results[n];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r.out, kBanner + stamp("M.LM") + "Load Module: TEST\n\n" + c.lines +
                             section_heading("no"));
        EXPECT_EQ(r.status, 0);
    }
}

TEST_F(LmreportRun, ModuleAndSectionNamesFillTheirFieldsAtMost) {
    Module m;
    m.header.module_name = "EIGHTCHR";
    m.sections = {{"ABCDEFGH", 0x40000000u, 0},
                  {std::string("\0XYZ", 4), 0xC0000000u, 65535},
                  {"A B ", 0x3FFFFFFFu, 2}};
    put("N.LM", build(m));
    Module unnamed;
    unnamed.header.module_name = std::string("\0NAME", 5);
    put("U.LM", build(unnamed));
    const std::vector<RunResult> results = run_each({{"N.LM"}, {"U.LM"}});

    EXPECT_EQ(results[0].out,
              kBanner + stamp("N.LM") + default_header("EIGHTCHR") + section_heading("3") +
                  "    Code section  1: ABCDEFGH - length no bytes (nocache)\n"
                  "    Code section  2:          - length 65535 bytes (resident nocache)\n"
                  "    Code section  3:     A B  - length 2 bytes\n");
    EXPECT_EQ(results[1].out.substr(0, kBanner.size() + stamp("U.LM").size() + 15),
              kBanner + stamp("U.LM") + "Load Module: \n\n");
}

TEST_F(LmreportRun, SectionNumbersWidenFromOneHundred) {
    Module m;
    for (int i = 0; i < 100; i++) m.sections.push_back({"S", 0, 2});
    put("W.LM", build(m));
    RunResult r = run({"W.LM"});
    EXPECT_NE(r.out.find("    Code section 99:        S - length 2 bytes\n"
                         "    Code section 100:        S - length 2 bytes\n"),
              std::string::npos);
    EXPECT_EQ(r.status, 0);
}

TEST_F(LmreportRun, NegativeSectionCountPrintsUnsignedAndListsNothing) {
    Module m;
    m.header.code_section_count = -1;
    put("C.LM", build(m));
    RunResult r = run({"C.LM"});
    EXPECT_EQ(r.out, kBanner + stamp("C.LM") + default_header() + section_heading("65535"));
    EXPECT_EQ(r.status, 0);
}

TEST_F(LmreportRun, HelpAndVersionWordsAloneAnswerOnStandardOutput) {
    struct Case {
        std::vector<std::string> words;
        bool help;
    };
    const Case cases[] = {
        {{"--help"}, true}, {{"-h"}, true}, {{"/?"}, true}, {{"--version"}, false}};
    // The last run: with another word they are file names like any other.
    std::vector<std::vector<std::string>> runs;
    for (const Case& c : cases) runs.push_back(c.words);
    runs.push_back({"--help", "d"});
    std::vector<RunResult> results = run_each(runs);
    for (size_t n = 0; n < std::size(cases); n++) {
        const Case& c = cases[n];
        const RunResult& r = results[n];
        SCOPED_TRACE(c.words[0]);
        if (c.help) {
            EXPECT_EQ(r.out.rfind("Usage: lmreport [--json | --layout | --layout-json] NAME [WORD "
                                  "[WORD]] [~TAG]\n",
                                  0),
                      0u)
                << r.out;
            // Unquoted in a POSIX shell, the tag would be the home folder.
            EXPECT_NE(r.out.find(" Quote it in a POSIX shell ('~TAG'), where a bare ~ becomes"),
                      std::string::npos)
                << r.out;
            EXPECT_NE(r.out.find("\nExit status: "), std::string::npos);
            // The document that this platform's package ships.
            const std::string manual = testing_dos_build() ? "\nLMREPORT.TXT explains"
                                       : testing_windows_build()
                                           ? "\nlmreport.txt explains"
                                           : "\nThe manual page lmreport(1) explains";
            EXPECT_NE(r.out.find(manual), std::string::npos) << r.out;
        } else {
            EXPECT_EQ(r.out, "lmreport " PROJECT_VERSION_TEXT "\n");
        }
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
    const RunResult& named = results.back();
    EXPECT_EQ(named.out, kBanner + open_failure("--help.LM") + error_line(kErrorOpen));
    EXPECT_EQ(named.status, 19);
}

TEST_F(LmreportRun, AMergedLogHoldsEveryLineOnce) {
    if (testing_dos_build()) GTEST_SKIP() << "DOS cannot tell which file a handle writes to";
    // More than 64 KiB of report before the last line, passing and failing.
    Module big = big_directory(1300);
    SymbolTable t;
    t.symbols = {symbol(0, 0, 0, 0, 0, "S")};
    big.symbols = t;
    put("BIG.LM", build(big));
    t.mark = 0x1234;
    big.symbols = t;
    put("BAD.LM", build(big));
    struct Case {
        std::vector<std::string> words;
        int status;
    };
    const Case cases[] = {{{"BIG", "d", "s"}, 0}, {{"BAD", "d", "s"}, 211}, {{"NOSUCH"}, 19}};
    for (Output output : {Output::File, Output::Pipe}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.words[0] + (output == Output::File ? " to a file" : " to a pipe"));
            RunResult alone = run(c.words, output);
            ASSERT_EQ(alone.status, c.status);
            if (c.status != 19) {
                ASSERT_GT(alone.out.size(), 65536u);
            }
            RunOptions options;
            options.output = output;
            options.directory = dir;
            options.error_to_output = true;
            RunResult merged = run_program(lmreport_program(), c.words, options);
            EXPECT_EQ(merged.out, alone.out);
            EXPECT_EQ(merged.status, c.status);
        }
    }
}

// Standard output a pipe whose description is non-blocking, as a parent
// may leave it or another process that shares it may set it, and a reader
// that takes nothing until the program has had to wait: until the pipe is
// full and the program sleeps, where nothing else makes it sleep (a program
// that took a refused write for a failure has ended by then), then all of
// it. Every byte of the report arrives, with status 0.
TEST_F(LmreportRun, ANonBlockingPipeGetsTheWholeReportFromASlowReader) {
    if (testing_dos_build()) GTEST_SKIP() << "DOS runs no program into a pipe of the host";
    put("BIG.LM", build(big_directory(6000)));
    const std::vector<std::string> words = {"BIG", "d"};
    RunResult alone = run(words, Output::Pipe);
    ASSERT_EQ(alone.status, 0);

    int out[2];
    int err[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    ASSERT_EQ(fcntl(out[1], F_SETFL, fcntl(out[1], F_GETFL) | O_NONBLOCK), 0);
    const int capacity = fcntl(out[0], F_GETPIPE_SZ);
    ASSERT_GT(alone.out.size(), 4u * static_cast<unsigned>(capacity));
    pid_t pid = start_lmreport(words, dir, out[1], err[1]);
    close(out[1]);
    close(err[1]);
    ASSERT_GT(pid, 0);

    // A bound far above any run's time, for a program that never ends.
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    auto overdue = [&start] {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return now.tv_sec - start.tv_sec > 300;
    };
    int wait_status = 0;
    bool ended = false;
    auto ends = [&] {
        if (!ended) ended = waitpid(pid, &wait_status, WNOHANG) == pid;
        return ended;
    };
    auto sleeps = [pid] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        size_t after_name = text.rfind(") ");
        return after_name != std::string::npos && text.compare(after_name + 2, 1, "S") == 0;
    };
    // Full as far as a writer can tell: the pipe takes its bytes a page at
    // a time, so a write may find no room with part of the last page free.
    auto full = [&out, capacity] {
        int held = 0;
        return ioctl(out[0], FIONREAD, &held) == 0 && held > capacity / 2;
    };
    while (!ends() && !(full() && sleeps()) && !overdue()) {
        struct timespec pause = {0, 1000000};
        nanosleep(&pause, nullptr);
    }
    // Then every byte, until the program has ended and the pipes are empty.
    std::string report;
    std::string errors;
    for (;;) {
        struct pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        bool had_ended = ends();
        int ready = poll(fds, 2, had_ended ? 0 : 10);
        bool read_some = false;
        for (int i = 0; ready > 0 && i < 2; i++) {
            if ((fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
            char buffer[65536];
            ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) (i == 0 ? report : errors).append(buffer, static_cast<size_t>(got));
            read_some = read_some || got > 0;
        }
        if (had_ended && !read_some) break;
        if (overdue()) {
            kill(-pid, SIGKILL);
            ADD_FAILURE() << "the run did not end within 300 s";
            break;
        }
    }
    if (!ends()) waitpid(pid, &wait_status, 0);
    close(out[0]);
    close(err[0]);
    if (testing_windows_build()) {
        for (std::string* text : {&report, &errors})
            for (size_t at = text->find("\r\n"); at != std::string::npos;
                 at = text->find("\r\n", at))
                text->erase(at, 1);
    }
    EXPECT_EQ(report.size(), alone.out.size());
    EXPECT_TRUE(report == alone.out);
    EXPECT_EQ(errors, alone.err);
    ASSERT_TRUE(WIFEXITED(wait_status));
    EXPECT_EQ(WEXITSTATUS(wait_status), 0);
}

// A terminal shows each control byte of a name, the file's or the module's,
// as "?", as ls does: standard output where it is one, and standard error
// where it gets the copies and is one. A file keeps the exact bytes. Wine
// draws a console with sequences of its own, so there the names are looked
// for; DOSBox shows its console on its own screen, and DOS names no file
// with a control byte.
TEST_F(LmreportRun, ATerminalShowsTheControlBytesOfNamesAsMarks) {
    const bool posix = !testing_windows_build() && !testing_dos_build();
    Module m;
    m.header.module_name = "\x1B[31mRED";
    SymbolTable t;
    t.symbols = {symbol(0, 0, 0, 0, 0, "S\x1B[0m\x7F")};
    m.symbols = t;
    const std::string file = posix ? "F\x1B" : "CTRL";
    put(file + ".LM", build(m));
    const std::pair<std::string, std::string> names[] = {{"\x1B[31mRED", "?[31mRED"},
                                                         {"S\x1B[0m\x7F", "S?[0m?"},
                                                         {"F\x1B.LM", "F?.LM"},
                                                         {"NO\x1B[1m.LM", "NO?[1m.LM"}};
    auto masked = [&names](std::string text) {
        for (const auto& [bytes, shown] : names)
            for (size_t at = text.find(bytes); at != std::string::npos; at = text.find(bytes, at))
                text.replace(at, bytes.size(), shown);
        return text;
    };
    const std::vector<std::string> words = {file, "d", "s"};
    const std::vector<RunResult> results =
        run_each({words, words}, {Output::File, Output::Terminal});
    const RunResult& to_file = results[0];
    EXPECT_NE(to_file.out.find("\nLoad Module: \x1B[31mRED\n"), std::string::npos) << to_file.out;
    EXPECT_NE(to_file.out.find(" 0000 S\x1B[0m\x7F\n"), std::string::npos) << to_file.out;
    EXPECT_EQ(to_file.status, 0);
    const RunResult& shown = results[1];
    if (posix) {
        EXPECT_EQ(shown.out, masked(to_file.out));
    } else if (testing_windows_build()) {
        EXPECT_NE(shown.out.find("Load Module: ?[31mRED"), std::string::npos) << shown.out;
        EXPECT_NE(shown.out.find(" 0000 S?[0m?"), std::string::npos) << shown.out;
        EXPECT_EQ(shown.out.find("\x1B[31mRED"), std::string::npos) << shown.out;
    }
    EXPECT_EQ(shown.err, "");
    EXPECT_EQ(shown.status, 0);
    if (!posix) return;

    // Standard output to a file, standard error a terminal.
    const std::vector<std::string> missing = {"NO\x1B[1m"};
    const RunResult alone = run(missing);
    EXPECT_EQ(alone.err, kBanner + open_failure("NO\x1B[1m.LM") + error_line(kErrorOpen));
    int terminal = -1;
    int error_side = -1;
    ASSERT_EQ(openpty(&terminal, &error_side, nullptr, nullptr, nullptr), 0);
    struct termios mode;
    tcgetattr(error_side, &mode);
    cfmakeraw(&mode);
    tcsetattr(error_side, TCSANOW, &mode);
    FILE* report = tmpfile();
    pid_t pid = start_lmreport(missing, dir, fileno(report), error_side);
    close(error_side);
    ASSERT_GT(pid, 0);
    std::string errors;
    char buffer[4096];
    // Until the program's side is closed: EIO from a pseudo-terminal.
    for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;)
        errors.append(buffer, static_cast<size_t>(got));
    close(terminal);
    int wait_status = 0;
    ASSERT_EQ(waitpid(pid, &wait_status, 0), pid);
    std::string out;
    rewind(report);
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, report)) > 0;) out.append(buffer, got);
    fclose(report);
    EXPECT_EQ(out, alone.out);
    EXPECT_EQ(errors, masked(alone.err));
    ASSERT_TRUE(WIFEXITED(wait_status));
    EXPECT_EQ(WEXITSTATUS(wait_status), kErrorOpen);
}

TEST_F(LmreportRun, ANameOutsideAsciiOpensTheFileItNames) {
    if (testing_dos_build()) GTEST_SKIP() << "DOS names are 8.3 in one code page";
    // A look-alike beside it must not be opened instead; the name is printed
    // as UTF-8, in a file as on a terminal.
    struct Case {
        const char* file;
        const char* module_name;
    };
    const Case files[] = {{"\xCE\xA9mega.LM", "UNICODE"},
                          {"Omega.LM", "PLAIN"},
                          {"\xE6\xA8\xA1\xE5\x9D\x97.LM", "CJK"}};
    for (const Case& f : files) {
        Module m;
        m.header.module_name = f.module_name;
        put(f.file, build(m));
    }
    for (const Case& f : files) {
        SCOPED_TRACE(f.module_name);
        std::string word(f.file, strlen(f.file) - 3);  // without ".LM"
        RunResult r = run({word});
        EXPECT_EQ(r.out,
                  kBanner + stamp(f.file) + default_header(f.module_name) + section_heading("no"));
        EXPECT_EQ(r.status, 0);
    }
    RunResult missing = run({"\xCE\xA9"});
    EXPECT_EQ(missing.out, kBanner + open_failure("\xCE\xA9.LM") + error_line(kErrorOpen));
    EXPECT_EQ(missing.status, 19);
}

// A Windows name may hold a lone surrogate, which no Unix word gives a Wine
// program (Wine makes such bytes U+FFFD): tests/windows/wide_run.exe passes
// it, spelt \uXXXX. The name opened is the name given, never the U+FFFD
// look-alike beside it, which a lone surrogate turned into UTF-8 would name;
// the text prints the name's WTF-8 bytes, and the document its escapes. Wine
// opens no file of such a name, so each of them is reported as not opened.
TEST_F(LmreportRun, ALoneSurrogateInAWindowsNameIsTheNameGiven) {
    if (!testing_windows_build()) GTEST_SKIP() << "a lone surrogate is a Windows name's";
    const char* wide_run = getenv("TEST_WIDE_RUN");
    ASSERT_TRUE(wide_run != nullptr && *wide_run != '\0') << "TEST_WIDE_RUN names no wide_run.exe";
    struct Case {
        const char* word;       // as wide_run.exe spells it
        const char* name;       // as printed, with its extension
        const char* json_name;  // inside the document's quotes
        const char* module;     // the module opened; null: none
    };
    const Case cases[] = {
        {"\\uD800X", "\xED\xA0\x80X.LM", "\\ud800X.LM", nullptr},
        {"\\uDC00X", "\xED\xB0\x80X.LM", "\\udc00X.LM", nullptr},
        {"X\\uDBFF\\uD800", "X\xED\xAF\xBF\xED\xA0\x80.LM", "X\\udbff\\ud800.LM", nullptr},
        {"\\uD83D\\uDE00X", "\xF0\x9F\x98\x80X.LM", "\xF0\x9F\x98\x80X.LM", "PAIR"},  // U+1F600
        {"\\uFFFDX", "\xEF\xBF\xBDX.LM", "\xEF\xBF\xBDX.LM", "LOOKALIK"},
    };
    for (const Case& c : cases) {
        if (c.module == nullptr) continue;
        Module m;
        m.header.module_name = c.module;
        put(c.name, build(m));
    }
    RunOptions options;
    options.directory = dir;
    auto run_wide = [&](std::vector<std::string> words) {
        words.insert(words.begin(), lmreport_program());
        return run_program(wide_run, words, options);
    };
    // A name without a file, as the document of a name not opened is made.
    const RunResult missing = run_wide({"--json", "QX"});
    ASSERT_EQ(missing.status, kErrorOpen) << missing.out;
    std::vector<std::string> documents;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        RunResult text = run_wide({c.word});
        RunResult json = run_wide({"--json", c.word});
        if (c.module != nullptr) {
            EXPECT_EQ(text.out,
                      kBanner + stamp(c.name) + default_header(c.module) + section_heading("no"));
            EXPECT_EQ(text.err, kBanner);
            EXPECT_EQ(text.status, 0);
            EXPECT_NE(json.out.find("\n  \"file\": \"" + std::string(c.json_name) + "\",\n"),
                      std::string::npos)
                << json.out;
            EXPECT_EQ(json.status, 0);
        } else {
            const std::string failed = open_failure(c.name) + error_line(kErrorOpen);
            EXPECT_EQ(text.out, kBanner + failed);
            EXPECT_EQ(text.err, kBanner + failed);
            EXPECT_EQ(text.status, kErrorOpen);
            std::string want = missing.out;
            for (size_t at; (at = want.find("QX.LM")) != std::string::npos;)
                want.replace(at, 5, c.json_name);
            EXPECT_EQ(json.out, want);
            EXPECT_EQ(json.err, failed);  // the text run's, less the banner
            EXPECT_EQ(json.status, kErrorOpen);
        }
        documents.push_back(json.out);
    }
    EXPECT_EQ(schema_faults("lmreport", documents), "");
}

TEST_F(LmreportRun, DosProgramLivesInsideTheMemoryBlockItIsGiven) {
    if (!testing_dos_build()) GTEST_SKIP() << "a DOS program's memory block";
    // DOSRUN.COM leaves a hole of the size given, a guard block above it, and
    // ends with 254 when the run touched the guard or its control block. The
    // refusal of blocks too small is tests/dos/refusal.sh's, for both
    // programs.
    put("PAYROLL.LM", build(example_module()));
    RunOptions options;
    options.directory = dir;
    // 80 KiB less the environment's copy: more than the code's segment, less
    // than the code and a whole data segment, so that the stack and the
    // output buffer end at the block's top, below the guard.
    options.dos_memory_kib = 80;
    RunResult fits = run_program(lmreport_program(), {"PAYROLL", "d", "s"}, options);
    EXPECT_EQ(fits.out,
              kBanner + stamp("PAYROLL.LM") + kPayrollReport + kPayrollDirectory + kPayrollSymbols);
    EXPECT_EQ(fits.status, 0);
}

TEST_F(LmreportRun, ADosDeviceAsInputEndsWithNineWithoutWaiting) {
    if (!testing_dos_build()) GTEST_SKIP() << "DOS's character devices";
    // A device cannot be positioned; reading the console would wait for keys.
    // PRN is left out: DOSBox-X without a printer has no such device.
    const std::vector<std::string> names = {"CON", "NUL", "AUX.LM", "COM1"};
    std::vector<std::vector<std::string>> runs;
    for (const std::string& name : names) runs.push_back({name, "d", "s"});
    RunOptions options;
    options.directory = dir;
    std::vector<RunResult> results = run_many(lmreport_program(), runs, options);
    for (size_t i = 0; i < names.size(); i++) {
        const std::string opened =
            names[i].find('.') == std::string::npos ? names[i] + ".LM" : names[i];
        const RunResult& r = results[i];
        const std::string top = kBanner + "\nFile " + opened + " last modified at ";
        EXPECT_EQ(r.out.substr(0, top.size()), top) << names[i];
        const std::string end = error_line(kErrorHeaderSeek);
        EXPECT_EQ(r.out.substr(r.out.size() < end.size() ? 0 : r.out.size() - end.size()), end)
            << names[i];
        EXPECT_EQ(r.status, 9) << names[i];
    }
}

TEST_F(LmreportRun, CommandLineAndOpenFailuresAreNeverTagged) {
    const std::vector<RunResult> results = run_each({{}, {"A:PROG", "~TAG", "x"}});
    const RunResult& none = results[0];
    const std::string no_name = kNoFilename + "\n" + error_line(kErrorNoFilename);
    EXPECT_EQ(none.out, kBanner + no_name);
    EXPECT_EQ(none.err, kBanner + no_name);
    EXPECT_EQ(none.status, 18);

    const RunResult& missing = results[1];
    EXPECT_EQ(missing.out, kBanner + open_failure("A:PROG.LM") + error_line(kErrorOpen));
    EXPECT_EQ(missing.status, 19);
}

// On POSIX "/" ends a path component too; Windows and DOS keep the rule
// their users know, where only "\\" and ":" do. On POSIX a name that opens
// nothing as the rule makes it is opened bare: as typed where its last
// component has no ".", or without the "." that ends that component where
// it is its only one; a name that opened a file before opens the same.
// Windows and DOS take "NAME." as NAME themselves and try nothing more.
TEST_F(LmreportRun, NameIsOpenedWithTheDefaultExtensionOnlyWhenItHasNone) {
    const bool posix = !testing_windows_build() && !testing_dos_build();
    Bytes bytes = build(Module());
    put("PROG.LM", bytes);
    put("PROG", bytes);
    put("PROG.", bytes);
    put("~T.LM", bytes);
    mkdir((dir + "/OLD.DIR").c_str(), 0755);
    put("OLD.DIR/PROG", bytes);
    put("OLD.DIR/PROG.LM", bytes);
    mkdir((dir + "/x").c_str(), 0755);
    put("x/PROG", bytes);
    put("x/PROG.LM", bytes);
    mkdir((dir + "/SUB").c_str(), 0755);
    const std::pair<const char*, const char*> bare_files[] = {
        {"NOEXT", "BARE"}, {"BOTH", "BOTHBARE"}, {"BOTH.LM", "WITHLM"}};
    for (const auto& [file, module_name] : bare_files) {
        Module m;
        m.header.module_name = module_name;
        put(file, build(m));
    }
    const std::string absolute = dir + "/NOEXT";
    const std::string absolute_opened = "=" + absolute;
    // Each outcome: "=" and the name opened, or "!" and the name that the
    // failure line shows; null where the case does not hold there.
    struct Case {
        std::string word;
        const char* in;  // the working folder below the test's, or ""
        const char* posix;
        const char* other;  // Windows and DOS
        const char* module_name;
    };
    const Case cases[] = {
        {"PROG", "", "=PROG.LM", "=PROG.LM", "TEST"},
        {"PROG.", "", "=PROG.", "=PROG.", "TEST"},
        {"~T", "", "=~T.LM", "=~T.LM", "TEST"},
        {"OLD.DIR/PROG", "", "=OLD.DIR/PROG.LM", "=OLD.DIR/PROG", "TEST"},
        {"./PROG", "", "=./PROG.LM", "=./PROG", "TEST"},
        {"../x/PROG", "SUB", "=../x/PROG.LM", "=../x/PROG", "TEST"},
        {"NOEXT", "", "=NOEXT", "!NOEXT.LM", "BARE"},
        {"NOEXT.", "", "=NOEXT", "=NOEXT.", "BARE"},
        {"./NOEXT", "", "=./NOEXT", "=./NOEXT", "BARE"},
        {"../NOEXT", "SUB", "=../NOEXT", nullptr, "BARE"},
        {absolute, "", absolute_opened.c_str(), nullptr, "BARE"},
        {"./NOEXT/", "", "!./NOEXT/.LM", nullptr, ""},
        {"BOTH", "", "=BOTH.LM", "=BOTH.LM", "WITHLM"},
        {"BOTH.", "", "=BOTH", "=BOTH.", "BOTHBARE"},
        {"NOSUCH", "", "!NOSUCH.LM", "!NOSUCH.LM", ""},
        {"NOSUCH.", "", "!NOSUCH.", "!NOSUCH.", ""},
    };
    // All at once where the emulator allows it. DOSBox runs the program at
    // the root of the mounted folder, whose parent is out of its reach.
    std::vector<const Case*> taken;
    std::vector<std::vector<std::string>> runs;
    std::vector<std::string> folders;
    for (const Case& c : cases) {
        if ((posix ? c.posix : c.other) == nullptr) continue;
        if (testing_dos_build() && c.in[0] != '\0') continue;
        taken.push_back(&c);
        runs.push_back({c.word});
        folders.push_back(c.in);
    }
    const std::vector<RunResult> results = run_in(runs, folders);
    for (size_t i = 0; i < taken.size(); i++) {
        const Case& c = *taken[i];
        SCOPED_TRACE(c.word);
        const RunResult& r = results[i];
        const std::string outcome = posix ? c.posix : c.other;
        const std::string name = outcome.substr(1);
        if (outcome[0] == '=') {
            EXPECT_EQ(r.out, kBanner + stamp(name) + default_header(c.module_name) +
                                 section_heading("no"));
            EXPECT_EQ(r.status, 0);
        } else {
            EXPECT_EQ(r.out, kBanner + open_failure(name) + error_line(kErrorOpen));
            EXPECT_EQ(r.status, 19);
        }
    }
}

// A name's characters are its own: a fullwidth full stop (U+FF0E) is no
// ".", and a fullwidth reverse solidus (U+FF3C) ends no component, so the
// default extension is added or left out as for any other letter, and a file
// whose name has the ASCII look-alike in their place is never the one opened.
TEST_F(LmreportRun, LookAlikesOfAFullStopOrASeparatorInANameAreNeither) {
    if (testing_dos_build()) GTEST_SKIP() << "DOS names are 8.3 in one code page";
    struct Case {
        const char* word;
        const char* opened;
        const char* module_name;  // of the file the word opens
        const char* look_alike;   // a file the word must not open
    };
    const Case cases[] = {
        {"A\xEF\xBC\x8E"
         "B",
         "A\xEF\xBC\x8E"
         "B.LM",
         "WIDEDOT", "A.B"},
        {"A\xEF\xBC\x8E"
         "LM",
         "A\xEF\xBC\x8E"
         "LM.LM",
         "WIDEEXT", "A.LM"},
        {"X.Y\xEF\xBC\xBC"
         "Z",
         "X.Y\xEF\xBC\xBC"
         "Z",
         "WIDESEP", "X.Y/Z.LM"},
    };
    mkdir((dir + "/X.Y").c_str(), 0755);
    for (const Case& c : cases) {
        Module m;
        m.header.module_name = c.module_name;
        put(c.opened, build(m));
        Module other;
        other.header.module_name = "ASCII";
        put(c.look_alike, build(other));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module_name);
        RunResult r = run({c.word});
        EXPECT_EQ(r.out, kBanner + stamp(c.opened) + default_header(c.module_name) +
                             section_heading("no"));
        EXPECT_EQ(r.status, 0);
    }
}

TEST_F(LmreportRun, NameOfAnyLengthIsOpenedOrReportedWhole) {
    if (testing_dos_build()) GTEST_SKIP() << "a DOS command tail holds at most 126 characters";
    // A path of over 256 characters that exists opens.
    std::string path = dir;
    std::string relative;
    for (int i = 0; i < 3; i++) {
        std::string component(100, static_cast<char>('a' + i));
        path += "/" + component;
        relative += component + "/";
        mkdir(path.c_str(), 0755);
    }
    write_file(path + "/M.LM", build(Module()));
    RunResult deep = run({relative + "M"});
    EXPECT_EQ(deep.status, 0);
    EXPECT_NE(deep.out.find("File " + relative + "M.LM last modified"), std::string::npos);

    // Names too long for any path are reported whole, extension included. A
    // Windows command line holds at most 32767 characters.
    for (size_t length : {4092u, 4093u, 5000u, testing_windows_build() ? 30000u : 70000u}) {
        std::string name(length, 'n');
        RunResult r = run({name});
        EXPECT_EQ(r.out, kBanner + open_failure(name + ".LM") + error_line(kErrorOpen)) << length;
        EXPECT_EQ(r.status, 19);
    }
}

TEST_F(LmreportRun, ShortOrUnreadableOrForeignFilesEndWithTheirNumbers) {
    Bytes module = build(example_module());
    Bytes short_file(module.begin(), module.begin() + 63);
    put("SHORT.LM", short_file);
    Bytes mz(64, 0);
    mz[0] = 'M';
    mz[1] = 'Z';
    put("PROG.EXE", mz);
    mkdir((dir + "/DIR.LM").c_str(), 0755);
    set_mtime(dir + "/DIR.LM", 1718287200);
    Bytes cut(module.begin(), module.begin() + 64 + 32 + 31);
    put("CUT.LM", cut);

    struct Case {
        const char* name;
        std::string report;  // after the date stamp line
        std::string err;     // after the banner
        int status;
    };
    const std::string payroll_top =
        kPayrollReport.substr(0, kPayrollReport.find("    Code section  2"));
    const Case cases[] = {
        {"SHORT.LM", kEndOfFile + error_line(10), kEndOfFile + error_line(10), 10},
        {"DIR.LM", "", "", 19},  // a folder is not an input file on any system
        {"PROG.EXE", kNotLoadModule + error_line(11), error_line(11), 11},
        {"CUT.LM", payroll_top + kEndOfFile + error_line(38), kEndOfFile + error_line(38), 38},
    };
    // The first run: a folder reached through the default extension fails
    // alike.
    std::vector<std::vector<std::string>> runs = {{"DIR"}};
    for (const Case& c : cases) runs.push_back({c.name});
    std::vector<RunResult> results = run_each(runs);
    const RunResult& typed = results[0];
    EXPECT_EQ(typed.out, kBanner + open_failure("DIR.LM") + error_line(kErrorOpen));
    EXPECT_EQ(typed.status, 19);
    for (size_t n = 0; n < std::size(cases); n++) {
        const Case& c = cases[n];
        const RunResult& r = results[1 + n];
        if (c.status == 19) {
            const std::string failure = open_failure(c.name) + error_line(kErrorOpen);
            EXPECT_EQ(r.out, kBanner + failure) << c.name;
            EXPECT_EQ(r.err, kBanner + failure) << c.name;
        } else {
            EXPECT_EQ(r.out, kBanner + stamp(c.name) + c.report) << c.name;
            EXPECT_EQ(r.err, kBanner + c.err) << c.name;
        }
        EXPECT_EQ(r.status, c.status) << c.name;
    }
}

TEST_F(LmreportRun, InputThatCannotSeekEndsWithNine) {
    if (testing_dos_build()) GTEST_SKIP() << "DOS has no FIFOs";
    std::string fifo = dir + "/PIPE.LM";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    set_mtime(fifo, 1718287200);
    RunOptions options;
    options.directory = dir;
    // No writer ever comes: the open must not wait for one. Wine's open of a
    // FIFO does wait, so there a writer comes once lmreport has its end.
    // Nothing is written, which would change the time stamp.
    if (testing_windows_build())
        options.while_running = [&] { close(open(fifo.c_str(), O_WRONLY)); };
    RunResult r = run_program(lmreport_program(), {"PIPE.LM"}, options);
    // Windows keeps no times for a pipe: its query fails, and the stamp is 0.
    const std::string stamp_line = testing_windows_build()
                                       ? "\nFile PIPE.LM last modified at 00:00 00/00/80\n\n"
                                       : stamp("PIPE.LM");
    EXPECT_EQ(r.out, kBanner + stamp_line + error_line(kErrorHeaderSeek));
    EXPECT_EQ(r.err, kBanner + error_line(kErrorHeaderSeek));
    EXPECT_EQ(r.status, 9);
}

// Writes bytes as a file whose 4 KiB blocks of zeros are never written: holes,
// where the file system keeps them; but for the blocks from written_from to
// written_to, which are written zeros and all.
void write_sparse(const std::string& path, const Bytes& bytes, size_t written_from = 0,
                  size_t written_to = 0) {
    int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(file, 0);
    constexpr size_t kBlock = 4096;
    for (size_t at = 0; at < bytes.size(); at += kBlock) {
        size_t count = std::min(kBlock, bytes.size() - at);
        bool zeros = true;
        for (size_t i = at; i < at + count; i++) zeros = zeros && bytes[i] == 0;
        if (zeros && !(at + count > written_from && at < written_to)) continue;
        ASSERT_EQ(pwrite(file, bytes.data() + at, count, static_cast<off_t>(at)),
                  static_cast<ssize_t>(count));
    }
    ASSERT_EQ(ftruncate(file, static_cast<off_t>(bytes.size())), 0);
    close(file);
    set_mtime(path, 1718287200);
}

// Zero filler the system keeps as holes reads as the same zeros when the
// reader passes over the holes: before each record, after zeros written out
// for longer than the reader goes before it asks the system again, and at
// the end of a file that ends inside the filler.
TEST_F(LmreportRun, HolesInTheFillerReportAsTheZerosWritten) {
    if (testing_windows_build() || testing_dos_build()) GTEST_SKIP() << "holes are POSIX's";
    struct Case {
        const char* what;
        std::vector<unsigned> fillers;  // before each record
        Bytes after_records;
        std::optional<uint16_t> end_mark;
        std::optional<int16_t> count;
        int status;
        size_t written_zeros;  // of the first filler, written out before its hole
    };
    const Case cases[] = {
        {"one record after a megabyte", {1 << 20}, {0}, 0xEEEE, std::nullopt, 0, 0},
        {"holes between records", {300000, 4095, 200001, 70000}, {0}, 0xEEEE, std::nullopt, 0, 0},
        {"a hole after 3 MiB of zeros written out",
         {5 << 20, 5000},
         {0},
         0xEEEE,
         std::nullopt,
         0,
         3 << 20},
        {"the file ends in the filler",
         {100000},
         Bytes(300000, 0),
         std::nullopt,
         2,
         kErrorSymbolFiller,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Module m;
        SymbolTable t;
        for (size_t i = 0; i < c.fillers.size(); i++)
            t.symbols.push_back(symbol(1, 2, 3, 4, 5, "S" + std::to_string(i), c.fillers[i]));
        t.after_records = c.after_records;
        t.end_mark = c.end_mark;
        t.count = c.count;
        m.symbols = t;
        Layout at;
        const Bytes bytes = build(m, &at);
        put("M.LM", bytes);
        RunResult written = run({"M", "d", "s"});
        size_t filler = at.symbol_table + 6;  // after the table's head; no word table
        write_sparse(dir + "/M.LM", bytes, filler, filler + c.written_zeros);
        RunResult sparse = run({"M", "d", "s"});
        EXPECT_EQ(written.status, c.status);
        EXPECT_NE(written.out.find(" S0\n"), std::string::npos);
        EXPECT_EQ(sparse.out, written.out);
        EXPECT_EQ(sparse.err, written.err);
        EXPECT_EQ(sparse.status, written.status);
    }
}

TEST_F(LmreportRun, TaggedFailureAfterTheOpenIsTaggedOnlyOnStandardOutput) {
    Bytes module = build(example_module());
    put("SHORT.LM", Bytes(module.begin(), module.begin() + 40));
    RunResult r = run({"SHORT", "~CUT", "x"});
    const std::string t = "~CUT      ";
    EXPECT_EQ(r.out, kBanner + stamp("SHORT.LM", t) + t + kEndOfFile + t + error_line(10));
    EXPECT_EQ(r.err, kBanner + kEndOfFile + error_line(10));
    EXPECT_EQ(r.status, 10);
}

TEST_F(LmreportRun, DateStampIsInLocalTime) {
    put("PAYROLL.LM", build(example_module()));  // 14:00 UTC on 06/13/24
    struct Case {
        const char* zone;
        const char* stamp;
    };
    const Case cases[] = {{"Asia/Kolkata", "19:30 06/13/24"},  // UTC+5:30, no daylight saving
                          {"Etc/GMT+11", "03:00 06/13/24"},    // UTC-11
                          {"Etc/GMT-10", "00:00 06/14/24"}};   // UTC+10, past midnight
    for (const Case& c : cases) {
        RunOptions options;
        options.directory = dir;
        options.time_zone = c.zone;
        RunResult r = run_program(lmreport_program(), {"PAYROLL"}, options);
        const std::string line =
            std::string("\nFile PAYROLL.LM last modified at ") + c.stamp + "\n\n";
        EXPECT_EQ(r.out.substr(kBanner.size(), line.size()), line) << c.zone;
    }
}

TEST_F(LmreportRun, DateStampTakesTheOffsetInForceAtTheFilesTime) {
    // Not the offset of the moment of the run: the last second before each
    // change of daylight saving time and the first after it, a year before
    // and after a change of the rules, and a summer beyond 2038. Windows
    // keeps a zone's rules by year for the years it lists alone (Wine: New
    // York's 2000 to 2007, Berlin's none), and takes the first listed year's
    // rule for the years before, the present rule for a zone with none.
    const Bytes module = build(Module());
    struct Case {
        const char* zone;
        long long mtime;
        const char* stamp;
        const char* windows_stamp;  // where Windows's rules do not reach the year; null: stamp
    };
    const Case cases[] = {
        {"Europe/Berlin", 1711846799, "01:59 03/31/24", nullptr},  // 2024-03-31 00:59:59 UTC
        {"Europe/Berlin", 1711846800, "03:00 03/31/24", nullptr},  // summer time begins
        {"Europe/Berlin", 1729990799, "02:59 10/27/24", nullptr},  // 2024-10-27 00:59:59 UTC
        {"Europe/Berlin", 1729990800, "02:00 10/27/24", nullptr},  // summer time ends
        {"Europe/Berlin", 4118126400, "14:00 07/01/00", nullptr},  // 2100-07-01 12:00 UTC
        // 1990-10-15 12:00 UTC: summer time had ended on the last Sunday of
        // September; the present rule ends it in October.
        {"Europe/Berlin", 655992000, "13:00 10/15/90", "14:00 10/15/90"},
        {"America/New_York", 1142164800, "07:00 03/12/06", nullptr},  // 2006-03-12 12:00 UTC
        {"America/New_York", 1142856000, "07:00 03/20/06", nullptr},  // 2006-03-20 12:00 UTC
        {"America/New_York", 1173700800, "08:00 03/12/07", nullptr},  // from 2007 in March
        {"America/New_York", 954658799, "01:59 04/02/00", nullptr},   // 2000-04-02 06:59:59 UTC
        {"America/New_York", 954658800, "03:00 04/02/00", nullptr},   // daylight time begins
        {"America/New_York", 606398400, "07:00 03/20/89", nullptr},   // 1989-03-20 12:00 UTC
        // 1985-04-20 12:00 UTC: daylight time began on the last Sunday of
        // April until 1986, in the first week of April in the first year
        // that Windows lists.
        {"America/New_York", 482846400, "07:00 04/20/85", "08:00 04/20/85"},
    };
    // Each case's file in a folder of its own, Z<n>; the runs of one zone
    // all at once where the emulator allows it.
    std::vector<std::optional<RunResult>> results(std::size(cases));
    for (const char* zone : {"Europe/Berlin", "America/New_York"}) {
        std::vector<size_t> taken;
        std::vector<std::vector<std::string>> runs;
        std::vector<std::string> folders;
        for (size_t n = 0; n < std::size(cases); n++) {
            const Case& c = cases[n];
            if (std::string(c.zone) != zone) continue;
            std::string folder = "Z" + std::to_string(n);
            mkdir((dir + "/" + folder).c_str(), 0755);
            put(folder + "/DST.LM", module);
            set_mtime(dir + "/" + folder + "/DST.LM", c.mtime);
            taken.push_back(n);
            runs.push_back({"DST"});
            folders.push_back(folder);
        }
        RunOptions options;
        options.directory = dir;
        options.time_zone = zone;
        std::vector<RunResult> zone_results = run_many(lmreport_program(), runs, options, folders);
        for (size_t i = 0; i < taken.size(); i++) results[taken[i]] = zone_results[i];
    }
    for (size_t n = 0; n < std::size(cases); n++) {
        const Case& c = cases[n];
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.mtime));
        ASSERT_TRUE(results[n].has_value()) << "no run of its zone";
        const RunResult& r = *results[n];
        const char* stamp = testing_windows_build() && c.windows_stamp ? c.windows_stamp : c.stamp;
        const std::string line = std::string("\nFile DST.LM last modified at ") + stamp + "\n\n";
        EXPECT_EQ(r.out.substr(kBanner.size(), line.size()), line);
    }
}

TEST_F(LmreportRun, ClosedPipesLoseNoReportAndEndWithTwenty) {
    if (testing_dos_build()) GTEST_SKIP() << "DOS has no pipes";
    put("PAYROLL.LM", build(example_module()));
    // Standard error into a pipe whose reader has gone, the report to a file:
    // the copies are lost, the report is whole.
    RunOptions options;
    options.directory = dir;
    options.error_to_broken_pipe = true;
    RunResult report = run_program(lmreport_program(), {"PAYROLL"}, options);
    EXPECT_EQ(report.out, kBanner + stamp("PAYROLL.LM") + kPayrollReport);
    EXPECT_EQ(report.status, 0);

    // The report into such a pipe cannot be written: 20, as for a full disk.
    RunResult lost = run({"PAYROLL"}, Output::BrokenPipe);
    EXPECT_EQ(lost.err, kBanner + error_line(kErrorOutput));
    EXPECT_EQ(lost.status, 20);
}

// A time the packed words cannot hold is given as both words 0: 00:00 on
// month 0, day 0 of 1980 in the text, every field 0 in the document.
TEST_F(LmreportRun, TimeOutsideTheDateRangeShowsZeros) {
    const Bytes module = build(Module());
    struct Case {
        long long mtime;
        const char* stamp;
        const char* last_modified;  // the document's object
        bool on_dos;                // DOSBox itself packs a year outside the range as it comes
    };
    const char* const zeros =
        "{\"year\": 0, \"month\": 0, \"day\": 0, \"hour\": 0, \"minute\": 0, \"second\": 0}";
    const Case cases[] = {
        {157766400, "00:00 00/00/80", zeros, false},  // 1975-01-01
        {315532799, "00:00 00/00/80", zeros, false},  // 1979-12-31 23:59:59
        {315532800 + 59, "00:00 01/01/80",
         "{\"year\": 1980, \"month\": 1, \"day\": 1, \"hour\": 0, \"minute\": 0, \"second\": 58}",
         true},  // the first time that packs
        {4354819198, "23:59 12/31/07",
         "{\"year\": 2107, \"month\": 12, \"day\": 31, \"hour\": 23, \"minute\": 59, "
         "\"second\": 58}",
         true},                                        // 2107-12-31 23:59:58, the last
        {4354819200, "00:00 00/00/80", zeros, false},  // 2108-01-01
    };
    // Each case's OLD.LM in a folder of its own, T<n>, run as text and as a
    // document, all at once where the emulator allows it.
    std::vector<const Case*> taken;
    std::vector<std::vector<std::string>> runs;
    std::vector<std::string> folders;
    for (const Case& c : cases) {
        if (testing_dos_build() && !c.on_dos) continue;
        const std::string folder = "T" + std::to_string(taken.size());
        mkdir((dir + "/" + folder).c_str(), 0755);
        set_mtime(put(folder + "/OLD.LM", module), c.mtime);
        taken.push_back(&c);
        runs.push_back({"OLD.LM"});
        runs.push_back({"--json", "OLD.LM"});
        folders.push_back(folder);
        folders.push_back(folder);
    }
    const std::vector<RunResult> results = run_in(runs, folders);
    for (size_t i = 0; i < taken.size(); i++) {
        const Case& c = *taken[i];
        SCOPED_TRACE(c.mtime);
        const RunResult& r = results[2 * i];
        EXPECT_EQ(r.out.substr(kBanner.size(), 46),
                  std::string("\nFile OLD.LM last modified at ") + c.stamp + "\n\n");
        const std::string& document = results[2 * i + 1].out;
        const std::string key = "\n  \"last_modified\": ";
        const size_t at = document.find(key);
        ASSERT_NE(at, std::string::npos) << document;
        EXPECT_EQ(document.substr(at + key.size(), strlen(c.last_modified) + 2),
                  std::string(c.last_modified) + ",\n");
    }
}

TEST_F(LmreportRun, ReportThatCannotBeWrittenIsAFailure) {
    put("PAYROLL.LM", build(example_module()));
    // DOS has no device that refuses writes.
    if (!testing_dos_build()) {
        RunResult full = run({"PAYROLL.LM"}, Output::DevFull);
        EXPECT_EQ(full.err, error_line(kErrorOutput));
        EXPECT_EQ(full.status, 20);

        // An error number already set stays.
        RunResult missing = run({"NOSUCH"}, Output::DevFull);
        EXPECT_EQ(missing.err, "");
        EXPECT_EQ(missing.status, 19);
    }

    // Without standard output the device test itself fails and says so, with
    // the system's code for a bad handle: EBADF, 9 on POSIX and 8 in WASI, or
    // DOS's error 6. Wine gives a Windows program a standard output of its
    // own, which takes no writes, so there the run sees a redirected output
    // that fails.
    RunResult closed = run({"PAYROLL.LM"}, Output::Closed);
    const std::string closed_err = (testing_windows_build() ? kBanner
                                    : testing_dos_build()   ? "DOS error 6??\n"
                                    : testing_wasi_build()  ? "DOS error 8??\n"
                                                            : "DOS error 9??\n") +
                                   error_line(kErrorOutput);
    EXPECT_EQ(closed.err, closed_err);
    EXPECT_EQ(closed.status, 20);
}

}  // namespace
