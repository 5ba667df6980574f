// The end-to-end runner itself: a program that outlives its deadline is
// killed with everything it started, and the test that ran it fails.
#include "run_program.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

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

}  // namespace
