// The end-to-end runner itself: a program starts as a shell starts it, or
// fails the test that ran it; a program that outlives its deadline is
// killed with everything it started, and the test that ran it fails; a DOS
// run's status is read strictly, and an option the DOS batch mode cannot
// honour fails the test that set it.
#include "run_program.h"

#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A status file that holds anything but a status is the harness's failure,
// never a status of the program's.
TEST(RunProgram, DosStatusFilesAreReadStrictly) {
    EXPECT_EQ(dos_status_of("0\r\n", "RC.TXT"), 0);
    EXPECT_EQ(dos_status_of("2\r\n", "RC.TXT"), 2);
    EXPECT_EQ(dos_status_of("255\r\n", "RC.TXT"), 255);
    for (const char* damaged :
         {"", "\r\n", "2", "x\r\n", "2x\r\n", "256\r\n", "0002\r\n", "2\r\n3\r\n", " 2\r\n"}) {
        SCOPED_TRACE(damaged);
        EXPECT_NONFATAL_FAILURE(EXPECT_EQ(dos_status_of(damaged, "RC.TXT"), -1), "RC.TXT");
    }
}

TEST(RunProgram, DosBatchModeRefusesOptionsItCannotHonour) {
    // The DOS build's runner, which is never started: each refusal comes first.
    setenv("TEST_DOS", "1", 1);
    setenv("TEST_EMULATOR", "/bin/false", 1);
    struct Case {
        const char* option;
        void (*set)(RunOptions&);
    };
    const Case cases[] = {
        {"output", [](RunOptions& o) { o.output = Output::Pipe; }},
        {"output", [](RunOptions& o) { o.output = Output::DevFull; }},
        {"output", [](RunOptions& o) { o.output = Output::BrokenPipe; }},
        {"error_to_output", [](RunOptions& o) { o.error_to_output = true; }},
        {"dos_memory_kib", [](RunOptions& o) { o.dos_memory_kib = 64; }},
        {"while_running", [](RunOptions& o) { o.while_running = [] {}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        RunOptions options;
        c.set(options);
        std::vector<RunResult> results;
        EXPECT_NONFATAL_FAILURE(results = run_many("PROG.COM", {{"a"}, {"b"}}, options), c.option);
        EXPECT_EQ(results.size(), 2u);
        EXPECT_EQ(results[0].status, -1);
    }
    // A run's own output is held to the same.
    std::vector<RunResult> results;
    EXPECT_NONFATAL_FAILURE(results = run_many("PROG.COM", {{"a"}, {"b"}}, RunOptions(), {},
                                               {Output::File, Output::DevFull}),
                            "output");
    EXPECT_EQ(results.size(), 2u);
    EXPECT_NONFATAL_FAILURE(results = run_many("PROG.COM", {{"a"}, {"b"}}, RunOptions(), {},
                                               {Output::Pipe, Output::File}),
                            "output");
    EXPECT_EQ(results.size(), 2u);
    unsetenv("TEST_DOS");
    unsetenv("TEST_EMULATOR");
}

// Folders that DOS cannot name, or that are not one a run, fail the test on
// every platform, before anything runs.
TEST(RunProgram, RunManyRefusesFoldersDosCannotName) {
    struct Case {
        std::vector<std::string> folders;
        const char* failure;
    };
    const Case cases[] = {
        {{"A"}, "1 folders for 2 runs"},
        {{"A", "lower"}, "cannot name the folder \"lower\""},
        {{"NINECHARS", "A"}, "cannot name the folder \"NINECHARS\""},
        {{"A", "A.B"}, "cannot name the folder \"A.B\""},
        {{"A/B", "A"}, "cannot name the folder \"A/B\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        std::vector<RunResult> results;
        EXPECT_NONFATAL_FAILURE(
            results = run_many("/bin/false", {{"a"}, {"b"}}, RunOptions(), c.folders), c.failure);
        EXPECT_EQ(results.size(), 2u);
        EXPECT_EQ(results[0].status, -1);
    }
}

// Natively each run works in its folder of the working directory, or in the
// working directory itself where its folder is empty.
TEST(RunProgram, RunManyRunsEachInItsFolder) {
    std::string dir = make_temp_dir();
    for (const char* folder : {"F0", "F_1"}) mkdir((dir + "/" + folder).c_str(), 0755);
    RunOptions options;
    options.directory = dir;
    options.host_program = true;
    std::vector<RunResult> results =
        run_many("/bin/sh", {{"-c", "pwd"}, {"-c", "pwd"}, {"-c", "pwd; exit 3"}}, options,
                 {"F0", "", "F_1"});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].out, dir + "/F0\n");
    EXPECT_EQ(results[1].out, dir + "\n");
    EXPECT_EQ(results[2].out, dir + "/F_1\n");
    EXPECT_EQ(results[2].status, 3);
}

// Natively each run's output goes where its own output says, and outputs
// that are not one a run fail the test before anything runs.
TEST(RunProgram, RunManySendsEachOutputWhereItsRunSays) {
    RunOptions options;
    options.host_program = true;
    const std::vector<std::string> kind = {
        "-c",
        "[ -f /dev/stdout ] && echo file >&2; [ -p /dev/stdout ] && echo pipe >&2; "
        "[ -c /dev/stdout ] && echo device >&2; exit 0"};
    std::vector<RunResult> results = run_many("/bin/sh", {kind, kind, kind}, options, {},
                                              {Output::File, Output::DevNull, Output::Pipe});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].err, "file\n");
    EXPECT_EQ(results[1].err, "device\n");
    EXPECT_EQ(results[2].err, "pipe\n");
    EXPECT_NONFATAL_FAILURE(
        results = run_many("/bin/false", {{"a"}, {"b"}}, options, {}, {Output::File}),
        "1 outputs for 2 runs");
    EXPECT_EQ(results.size(), 2u);
}

// Whether the process is gone: no such process, or a zombie left for init.
bool gone(long pid) {
    if (kill(static_cast<pid_t>(pid), 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pid_field, name, state;
    stat >> pid_field >> name >> state;
    return !stat || state == "Z";
}

TEST(RunProgram, KillsTheProcessGroupAtTheDeadline) {
    std::string dir = make_temp_dir();
    RunOptions options;
    options.deadline_seconds = 1;
    options.output = Output::Pipe;
    // A shell that starts a second process and waits for it: both must go.
    std::string script = "sleep 300 & echo $! >" + dir + "/child; echo started; wait";
    RunResult r;
    EXPECT_NONFATAL_FAILURE(r = run_program("/bin/sh", {"-c", script}, options),
                            "/bin/sh did not end within 1 s: its process group was killed");
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.out, "started\n");
    long child = 0;
    std::ifstream(dir + "/child") >> child;
    ASSERT_GT(child, 0);
    // SIGKILL has been sent; the kernel ends the process at once, but only
    // reports it so once its parent or init has looked.
    for (int tries = 0; tries < 500 && !gone(child); tries++) usleep(10000);
    EXPECT_TRUE(gone(child)) << "process " << child << " outlived its group's kill";
}

TEST(RunProgram, AProgramThatEndsInTimePassesUntouched) {
    RunOptions options;
    options.deadline_seconds = 30;
    RunResult r = run_program("/bin/sh", {"-c", "echo out; echo err >&2; exit 7"}, options);
    EXPECT_EQ(r.out, "out\n");
    EXPECT_EQ(r.err, "err\n");
    EXPECT_EQ(r.status, 7);
}

// A program starts as a user's shell starts it: in its folder and a process
// group of its own, with TZ and the memory size set and the rest of the
// environment kept, with no handle open but the standard three, and with
// SIGPIPE at its default even where the test process ignores it.
TEST(RunProgram, StartsAProgramAsAShellDoes) {
    setenv("LMTEST_KEPT", "kept", 1);
    void (*before)(int) = signal(SIGPIPE, SIG_IGN);
    RunOptions options;
    options.host_program = true;
    options.directory = make_temp_dir();
    options.time_zone = "Europe/Berlin";
    options.dos_memory_kib = 64;
    const char* script =
        "echo $TZ $DOS_MEMORY_KIB $LMTEST_KEPT; pwd;"
        "read -r pid name state parent group rest </proc/$$/stat;"
        "[ $group = $$ ] && echo own group";
    RunResult r = run_program("/bin/sh", {"-c", script}, options);
    EXPECT_EQ(r.out, "Europe/Berlin 64 kept\n" + options.directory + "\nown group\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    // ls lists its own handles, among them the one it reads the list with,
    // the lowest free: 3, or 0 where the test process has no standard input.
    // A handle left open would be one more.
    int kept = open("/dev/null", O_RDONLY);  // inherited by a fork, as the runner's pipes are
    r = run_program("/bin/ls", {"/proc/self/fd"}, options);
    close(kept);
    EXPECT_TRUE(r.out == "0\n1\n2\n3\n" || r.out == "0\n1\n2\n") << r.out;
    // A write to a pipe whose reader has gone kills the shell before its
    // next line.
    options.output = Output::BrokenPipe;
    r = run_program("/bin/sh", {"-c", "echo lost; echo after >&2"}, options);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, -1);
    signal(SIGPIPE, before);
    unsetenv("LMTEST_KEPT");
}

// A program that cannot be started, or not in its folder, fails the test
// that ran it, naming both.
TEST(RunProgram, AProgramThatCannotStartFailsTheTest) {
    RunOptions options;
    options.host_program = true;
    RunResult r;
    EXPECT_NONFATAL_FAILURE(r = run_program("/nonexistent/program", {}, options),
                            "/nonexistent/program could not be started");
    EXPECT_EQ(r.status, -1);
    options.directory = "/nonexistent/folder";
    EXPECT_NONFATAL_FAILURE(r = run_program("/bin/true", {}, options),
                            "/bin/true could not be started in /nonexistent/folder");
    EXPECT_EQ(r.status, -1);
}

}  // namespace
