// diskroom's run against a fake pair of drive queries (every exit status, the
// bytes argument, the "." rule, how the drive argument is read and printed,
// the same runs as JSON), and the POSIX drive queries for real on folders
// made by the test.
#include "diskroom.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "diskroom_in_process.h"
#include "json_check.h"
#include "json_value.h"
#include "run_program.h"

namespace {

struct FakeDrives {
    bool directory_works = true;
    std::string directory;  // as the dot rule reads it
    std::string path;       // as the platform's user types it
    bool free_works = true;
    uint64_t free = 1000;
    std::vector<unsigned> asked;       // the drive of each query, in order
    std::vector<std::string> folders;  // the folder of each query, "" for none
};

void note_query(const void* context, unsigned drive, const char* folder) {
    auto* fake = const_cast<FakeDrives*>(static_cast<const FakeDrives*>(context));
    fake->asked.push_back(drive);
    fake->folders.push_back(folder ? folder : "");
}

// Names a folder as POSIX does: the argument holds a "/".
bool fake_names_folder(const char* argument) {
    return strchr(argument, '/') != nullptr;
}

bool fake_directory(const void* context, unsigned drive, const char* folder, char* text, char* path,
                    unsigned capacity) {
    auto* fake = const_cast<FakeDrives*>(static_cast<const FakeDrives*>(context));
    note_query(context, drive, folder);
    if (!fake->directory_works) return false;
    snprintf(text, capacity, "%s", fake->directory.c_str());
    snprintf(path, capacity, "%s", fake->path.c_str());
    return true;
}

bool fake_free(const void* context, unsigned drive, const char* folder, uint64_t* bytes) {
    auto* fake = const_cast<FakeDrives*>(static_cast<const FakeDrives*>(context));
    note_query(context, drive, folder);
    *bytes = fake->free;
    return fake->free_works;
}

Outcome run(FakeDrives& fake, const std::vector<std::string>& args,
            const OutputDouble& output = {}) {
    return run_queries(DriveQueries{fake_names_folder, fake_directory, fake_free, &fake}, args,
                       output);
}

TEST(DiskroomRun, ExitStatuses) {
    struct Case {
        const char* what;
        FakeDrives fake;
        std::vector<std::string> args;
        std::string out;
        int status;
    };
    FakeDrives plain;
    FakeDrives no_directory;
    no_directory.directory_works = false;
    FakeDrives no_free;
    no_free.free_works = false;
    FakeDrives neither = no_directory;
    neither.free_works = false;
    FakeDrives dotted;
    dotted.directory = "TOOLS.OLD";
    FakeDrives empty;
    empty.free = 0;
    const std::string line = " Total disk space available on drive C: 1000 bytes.\n";
    const Case cases[] = {
        {"more than asked", plain, {"C", "999"}, line, 0},
        {"exactly as asked", plain, {"C", "1000"}, line, 2},
        {"less than asked", plain, {"C", "1001"}, line, 2},
        {"a third argument changes nothing", plain, {"C", "999", "extra"}, line, 0},
        {"no free space, nothing asked",
         empty,
         {"C", "0"},
         " Total disk space available on drive C: 0 bytes.\n",
         2},
        {"dot in the last component", dotted, {"C", "0"}, "", 1},
        {"free-space query fails", no_free, {"C", "0"}, "", 3},
        {"directory query fails, run goes on", no_directory, {"C", "0"}, "some error" + line, 0},
        {"both fail", neither, {"C", "0"}, "some error", 3},
        {"one argument", plain, {"C"}, "", 3},
        {"no argument", plain, {}, "", 3},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        Outcome o = run(c.fake, c.args);
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.status, c.status);
        if (c.args.size() < 2) {
            EXPECT_TRUE(c.fake.asked.empty());
        }
    }
}

TEST(DiskroomRun, HelpAndVersionWordsAloneAnswerWithZero) {
    FakeDrives fake;
    for (const char* word : {"--help", "-h", "/?"}) {
        Outcome o = run(fake, {word});
        EXPECT_EQ(o.out.rfind("Usage: diskroom DRIVE BYTES\n", 0), 0u) << word;
        EXPECT_NE(o.out.find("\n  3  fewer than two arguments"), std::string::npos) << word;
        EXPECT_NE(o.out.find("names that folder, as ./build and\n         /srv/backup do"),
                  std::string::npos)
            << o.out;
        EXPECT_NE(o.out.find("\nSee the manual page diskroom(1).\n"), std::string::npos) << o.out;
        EXPECT_EQ(o.status, 0) << word;
    }
    Outcome version = run(fake, {"--version"});
    EXPECT_EQ(version.out, "diskroom " PROJECT_VERSION_TEXT "\n");
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(fake.asked.empty());
    // With a second word they are drive arguments like any other.
    EXPECT_EQ(run(fake, {"--help", "0"}).out,
              " Total disk space available on drive --help: 1000 bytes.\n");
}

// A failure to write the output is not reported: the status is the check's
// answer whether or not its text could be written, for every outcome, text
// and JSON, with the output gathered whole or written out as it goes; after
// the first failed write nothing more is asked of the system.
TEST(DiskroomRun, AFailedWriteKeepsTheStatus) {
    struct Case {
        const char* what;
        FakeDrives fake;
        std::vector<std::string> args;
        int status;       // of the text run
        int json_status;  // of the same words after --json
    };
    FakeDrives plain;
    plain.directory = "TOOLS";
    plain.path = "C:\\TOOLS";
    FakeDrives dotted;
    dotted.directory = "TOOLS.OLD";
    FakeDrives no_free = plain;
    no_free.free_works = false;
    FakeDrives no_directory;
    no_directory.directory_works = false;
    const Case cases[] = {
        {"more than asked", plain, {"C", "999"}, 0, 0},
        {"exactly as asked", plain, {"C", "1000"}, 2, 2},
        {"dot in the last component", dotted, {"C", "0"}, 1, 1},
        {"free-space query fails", no_free, {"C", "0"}, 3, 3},
        {"directory query fails, run goes on", no_directory, {"C", "0"}, 0, 0},
        {"one argument", plain, {"C"}, 3, 3},
        {"help", plain, {"--help"}, 0, 3},
        {"version", plain, {"--version"}, 0, 3},
    };
    for (const Case& c : cases) {
        for (bool json : {false, true}) {
            std::vector<std::string> words = c.args;
            if (json) words.insert(words.begin(), "--json");
            FakeDrives fake = c.fake;
            const Outcome written = run(fake, words);
            EXPECT_EQ(written.status, json ? c.json_status : c.status) << c.what;
            for (unsigned capacity : {4096u, 16u}) {
                SCOPED_TRACE(std::string(c.what) + (json ? ", JSON, " : ", text, ") +
                             std::to_string(capacity));
                fake = c.fake;
                const Outcome lost = run(fake, words, OutputDouble{false, capacity, true});
                EXPECT_EQ(lost.status, written.status);
                EXPECT_EQ(lost.writes, written.out.empty() ? 0 : 1);
                EXPECT_EQ(lost.out, "");
                EXPECT_EQ(lost.closed, written.out.empty());
            }
        }
    }
}

// Every line end is the system's, and so is a "\n" inside a word that the
// line shows, as the C library's text mode made them: the bytes with CR LF
// are those with LF, a CR before each LF. The bytes are the same whether
// the output is gathered whole or written out a few bytes at a time.
TEST(DiskroomRun, LineEndsAreTheSystemsWhateverTheBuffer) {
    FakeDrives fake;
    fake.directory = "TOOLS";
    fake.path = "C:\\TOOLS";
    const std::vector<std::string> runs[] = {
        {"C", "999"},           {"C\nD", "0"},           {"--help"},      {"--version"},
        {"--json", "C", "999"}, {"--json", "C\nD", "0"}, {"--json", "C"}, {"--json"},
        {"--json", "--help"},
    };
    for (const std::vector<std::string>& words : runs) {
        std::string shown;
        for (const std::string& word : words) shown += " " + word;
        SCOPED_TRACE(shown);
        const Outcome lf = run(fake, words);
        ASSERT_NE(lf.out.find('\n'), std::string::npos);
        std::string with_cr;
        for (char c : lf.out) with_cr += c == '\n' ? std::string("\r\n") : std::string(1, c);
        for (unsigned capacity : {4096u, 64u, 2u}) {
            EXPECT_EQ(run(fake, words, OutputDouble{false, capacity, false}).out, lf.out)
                << capacity;
            EXPECT_EQ(run(fake, words, OutputDouble{true, capacity, false}).out, with_cr)
                << capacity;
        }
    }
}

TEST(DiskroomRun, AnArgumentThePlatformCallsAFolderIsAskedAsOne) {
    struct Case {
        const char* argument;
        const char* folder;  // as the queries are asked, "" for a drive
        unsigned drive;
    };
    const Case cases[] = {{"./work", "./work", 0}, {"C/x", "C/x", 3}, {"C", "", 3}, {".", "", 0}};
    for (const Case& c : cases) {
        FakeDrives fake;
        Outcome o = run(fake, {c.argument, "0"});
        EXPECT_EQ(fake.folders, (std::vector<std::string>{c.folder, c.folder})) << c.argument;
        EXPECT_EQ(fake.asked, (std::vector<unsigned>{c.drive, c.drive})) << c.argument;
        EXPECT_EQ(o.out, std::string(" Total disk space available on drive ") + c.argument +
                             ": 1000 bytes.\n");
    }
}

TEST(DiskroomRun, BytesArgument) {
    struct Case {
        std::string text;
        int64_t value;
    };
    const Case cases[] = {
        {"512", 512},
        {" 512", 512},
        {"\t\n\v\f\r 512", 512},
        {"\x89\x8A\x8B\x8C\x8D\xA0"
         "512",
         512},
        {"\x88"
         "512",
         0},
        {"\x8E"
         "512",
         0},
        {"+512", 512},
        {"-512", -512},
        {"- 512", 0},
        {"+-5", 0},
        {"1K", 1},
        {"0x400", 0},
        {"abc", 0},
        {"", 0},
        {"-1", -1},
        {"4294967296", 4294967296LL},
        {"2147483648", 2147483648LL},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"-9223372036854775809", INT64_MIN},
        {"123456789012345678901234567890", INT64_MAX},
        {"-123456789012345678901234567890", INT64_MIN},
        {"00000000000000000000000000042", 42},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_bytes(c.text.c_str()), c.value) << c.text;
}

TEST(DiskroomRun, BytesCompareInSixtyFourBits) {
    FakeDrives big;
    big.free = 5ull << 30;  // 5 GiB, which 32 bits would wrap to 1 GiB
    Outcome yes = run(big, {"D", "3221225472"});
    EXPECT_EQ(yes.out, " Total disk space available on drive D: 5368709120 bytes.\n");
    EXPECT_EQ(yes.status, 0);
    EXPECT_EQ(run(big, {"D", "5368709120"}).status, 2);
    EXPECT_EQ(run(big, {"D", "-1"}).status, 0);
    EXPECT_EQ(run(big, {"D", "99999999999999999999"}).status, 2);

    FakeDrives huge;
    huge.free = UINT64_MAX;  // beyond what a signed figure holds: shown as its largest
    Outcome most = run(huge, {"D", "9223372036854775806"});
    EXPECT_EQ(most.out, " Total disk space available on drive D: 9223372036854775807 bytes.\n");
    EXPECT_EQ(most.status, 0);
}

TEST(DiskroomRun, DotRuleLooksAtTheLastComponentOnly) {
    struct Case {
        const char* directory;
        int status;
    };
    const Case cases[] = {{"", 0},
                          {"TOOLS", 0},
                          {"TOOLS.OLD", 1},
                          {"TOOLS.OLD\\BIN", 0},
                          {"BIN\\TOOLS.OLD", 1},
                          {".", 1},
                          {"A\\B\\.HIDDEN", 1},
                          {"A.B\\C.D\\E", 0}};
    for (const Case& c : cases) {
        FakeDrives fake;
        fake.directory = c.directory;
        Outcome o = run(fake, {"C", "1"});
        EXPECT_EQ(o.status, c.status) << c.directory;
        EXPECT_EQ(o.out.empty(), c.status == 1) << c.directory;
    }
}

TEST(DiskroomRun, DriveArgumentSelectsByItsFirstByteAndPrintsAsTyped) {
    struct Case {
        std::string argument;
        unsigned drive;
    };
    const Case cases[] = {{"c", 3},  {"C", 3},   {"C:", 3}, {"Cxyz", 3}, {"a", 1},
                          {"Z", 26}, {"z:", 26}, {".", 0},  {"1", 0},    {"", 0},
                          {"@", 0},  {"[", 0},   {"`", 0},  {"{", 0},    {"\xC3\xA9", 0}};
    for (const Case& c : cases) {
        FakeDrives fake;
        Outcome o = run(fake, {c.argument, "0"});
        EXPECT_EQ(fake.asked, (std::vector<unsigned>{c.drive, c.drive})) << c.argument;
        EXPECT_EQ(o.out, " Total disk space available on drive " + c.argument + ": 1000 bytes.\n");
    }
}

// The POSIX queries on a drive root made by the test.
class PosixDrives : public ::testing::Test {
  protected:
    void SetUp() override {
        root = make_temp_dir();
        mkdir((root + "/c").c_str(), 0755);
        mkdir((root + "/c/tools.old").c_str(), 0755);
        mkdir((root + "/c/tools.old/bin").c_str(), 0755);
        FILE* f = fopen((root + "/d").c_str(), "w");  // a file, not a folder: no drive
        fclose(f);
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        saved = here;
    }
    void TearDown() override { ASSERT_EQ(chdir(saved.c_str()), 0); }

    std::string directory(unsigned drive, bool* ok, std::string* path = nullptr) {
        DriveQueries q = platform_drive_queries(root.c_str());
        char text[kDirectoryCapacity];
        char user_path[kDirectoryCapacity];
        *ok = q.current_directory(q.context, drive, nullptr, text, user_path, sizeof text);
        if (path) *path = *ok ? user_path : "";
        return *ok ? text : "";
    }

    // The root as the system resolves it, symbolic links and all.
    std::string real_root() {
        char real[4096];
        return realpath(root.c_str(), real) ? real : "";
    }

    std::string root;
    std::string saved;
};

TEST_F(PosixDrives, LetteredDrivesAreFoldersOfTheRoot) {
    bool ok = false;
    ASSERT_EQ(chdir(saved.c_str()), 0);
    EXPECT_EQ(directory(3, &ok), "");  // outside the drive: its root
    EXPECT_TRUE(ok);
    ASSERT_EQ(chdir((root + "/c/tools.old/bin").c_str()), 0);
    EXPECT_EQ(directory(3, &ok), "tools.old\\bin");
    ASSERT_EQ(chdir((root + "/c/tools.old").c_str()), 0);
    EXPECT_EQ(directory(3, &ok), "tools.old");
    ASSERT_EQ(chdir((root + "/c").c_str()), 0);
    EXPECT_EQ(directory(3, &ok), "");
    EXPECT_TRUE(ok);

    char real_root[4096];
    ASSERT_NE(realpath(root.c_str(), real_root), nullptr);
    ASSERT_EQ(chdir((root + "/c/tools.old").c_str()), 0);
    std::string expected = std::string(real_root + 1) + "/c/tools.old";
    for (char& ch : expected)
        if (ch == '/') ch = '\\';
    EXPECT_EQ(directory(0, &ok), expected);

    for (unsigned missing : {4u, 5u, 26u}) {  // d is a file; e and z do not exist
        directory(missing, &ok);
        EXPECT_FALSE(ok) << missing;
        DriveQueries q = platform_drive_queries(root.c_str());
        uint64_t bytes = 0;
        EXPECT_FALSE(q.free_bytes(q.context, missing, nullptr, &bytes)) << missing;
    }
}

// Each current directory in both forms: the dot rule's, below the drive's
// folder, and the absolute path a POSIX user types.
TEST_F(PosixDrives, CurrentDirectoryInBothForms) {
    ASSERT_EQ(mkdir((root + "/c/a.b\\c").c_str(), 0755), 0);
    const std::string real = real_root();
    ASSERT_FALSE(real.empty());
    std::string below_root = real.substr(1) + "\\c\\tools.old";
    for (char& ch : below_root)
        if (ch == '/') ch = '\\';
    struct Case {
        std::string working;
        unsigned drive;
        std::string text;
        std::string path;
    };
    const Case cases[] = {
        {saved, 3, "", real + "/c"},  // outside the drive: its root
        {root + "/c", 3, "", real + "/c"},
        {root + "/c/tools.old/bin", 3, "tools.old\\bin", real + "/c/tools.old/bin"},
        {root + "/c/a.b\\c", 3, "a.b/c", real + "/c/a.b\\c"},
        {root + "/c/tools.old", 0, below_root, real + "/c/tools.old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.working);
        ASSERT_EQ(chdir(c.working.c_str()), 0);
        bool ok = false;
        std::string path;
        EXPECT_EQ(directory(c.drive, &ok, &path), c.text);
        EXPECT_EQ(path, c.path);
        EXPECT_TRUE(ok);
    }
}

TEST_F(PosixDrives, RunOnALetterWithoutAFolderFails) {
    Outcome o = run_queries(platform_drive_queries(root.c_str()), {"E", "0"});
    EXPECT_EQ(o.out, "some error");
    EXPECT_EQ(o.status, 3);
}

// Free bytes of a folder as the layer computes them, from one statvfs reading.
uint64_t statvfs_bytes(const std::string& path) {
    struct statvfs status;
    if (statvfs(path.c_str(), &status) != 0) return 0;
    return static_cast<uint64_t>(status.f_bavail) * status.f_frsize;
}

// Mounts a small tmpfs on path when the test may (as root, where the system
// allows it): nothing else writes there, so its free space stands still.
bool mount_quiet_file_system(const std::string& path) {
    return geteuid() == 0 && mount("tmpfs", path.c_str(), "tmpfs", 0, "size=4m") == 0;
}

// How far a shared disk's free space may move between two readings while
// other programs write to it.
constexpr uint64_t kOtherWriters = 1ull << 30;

bool near(uint64_t a, uint64_t b) {
    return (a > b ? a - b : b - a) <= kOtherWriters;
}

// A file system that mount_quiet_file_system mounted, or did not, unmounted
// when the test ends, however it ends.
struct QuietMount {
    std::string path;
    bool mounted;
    ~QuietMount() {
        if (mounted) umount(path.c_str());
    }
};

TEST_F(PosixDrives, FreeBytesAreWhatStatvfsGives) {
    DriveQueries q = platform_drive_queries(root.c_str());
    std::string drive = root + "/c";
    bool quiet = mount_quiet_file_system(drive);
    uint64_t lettered = 0;
    ASSERT_TRUE(q.free_bytes(q.context, 3, nullptr, &lettered));
    uint64_t reading = statvfs_bytes(drive);
    if (quiet) {
        EXPECT_EQ(lettered, reading);
        EXPECT_GT(lettered, 0u);
        ASSERT_EQ(umount(drive.c_str()), 0);
    } else {
        EXPECT_TRUE(near(lettered, reading)) << lettered << " " << reading;
    }
    ASSERT_EQ(chdir(drive.c_str()), 0);
    uint64_t current = 0;
    ASSERT_TRUE(q.free_bytes(q.context, 0, nullptr, &current));
    EXPECT_TRUE(near(current, statvfs_bytes("."))) << current;
}

TEST_F(PosixDrives, BackslashInAFolderNameEndsNoComponent) {
    // On POSIX a "\" is an ordinary character of a name: the last component
    // of root/c/a.b\c is "a.b\c", which holds a ".".
    ASSERT_EQ(mkdir((root + "/c/a.b\\c").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root + "/c/a.b\\c/d").c_str(), 0755), 0);
    struct Case {
        const char* folder;
        const char* text;
        int status;
    };
    const Case cases[] = {{"/c/a.b\\c", "a.b/c", 1}, {"/c/a.b\\c/d", "a.b/c\\d", 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(chdir((root + c.folder).c_str()), 0);
        bool ok = false;
        EXPECT_EQ(directory(3, &ok), c.text);
        EXPECT_EQ(run_queries(platform_drive_queries(root.c_str()), {"C", "-1"}).status, c.status)
            << c.folder;
    }
}

TEST_F(PosixDrives, LetteredDriveOutsideADeletedWorkingDirectoryIsAtItsRoot) {
    std::string gone = root + "/gone";
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    bool ok = false;
    EXPECT_EQ(directory(3, &ok), "");
    EXPECT_TRUE(ok);
    directory(0, &ok);  // the current drive is the working directory's: none
    EXPECT_FALSE(ok);

    Outcome o = run_queries(platform_drive_queries(root.c_str()), {"C", "-1"});
    EXPECT_EQ(o.out.rfind(" Total disk space available on drive C: ", 0), 0u) << o.out;
    EXPECT_EQ(o.status, 0);
}

// The built program, on the file system of its working directory: the line's
// shape, its figure against the program's own kind of reading, and the status.
TEST_F(PosixDrives, BuiltProgramOnTheCurrentDrive) {
    std::string work = root + "/work";
    mkdir(work.c_str(), 0755);
    bool quiet = mount_quiet_file_system(work);
    RunOptions options;
    options.directory = work;
    RunResult r = run_program(DISKROOM_PATH, {".", "1"}, options);
    uint64_t reading = statvfs_bytes(work);
    const std::string prefix = " Total disk space available on drive .: ";
    ASSERT_EQ(r.out.rfind(prefix, 0), 0u) << r.out;
    char* end = nullptr;
    uint64_t shown = strtoull(r.out.c_str() + prefix.size(), &end, 10);
    EXPECT_EQ(std::string(end), " bytes.\n");
    if (quiet) {
        EXPECT_EQ(shown, reading);
    } else {
        EXPECT_TRUE(near(shown, reading)) << shown << " " << reading;
    }
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, shown > 1 ? 0 : 2);

    // The required bytes decide against the figure the program itself shows.
    const std::string line = r.out;
    if (quiet) {
        RunResult all = run_program(DISKROOM_PATH, {".", std::to_string(shown)}, options);
        EXPECT_EQ(all.out, line);
        EXPECT_EQ(all.status, 2);
        ASSERT_EQ(umount(work.c_str()), 0);
    }

    options.directory = root + "/c/tools.old";
    RunResult dotted = run_program(DISKROOM_PATH, {".", "1"}, options);
    EXPECT_EQ(dotted.out, "");
    EXPECT_EQ(dotted.status, 1);

    RunResult nothing = run_program(DISKROOM_PATH, {"."}, options);
    EXPECT_EQ(nothing.out, "");
    EXPECT_EQ(nothing.status, 3);
}

// A folder named on the command line: its own file system's free bytes, its
// absolute path for the dot rule, and a folder that does not exist as a
// drive that does not exist.
TEST_F(PosixDrives, BuiltProgramOnAFolder) {
    std::string work = root + "/work";
    mkdir(work.c_str(), 0755);
    bool quiet = mount_quiet_file_system(work);
    RunOptions options;
    options.directory = root;
    RunResult r = run_program(DISKROOM_PATH, {work, "1"}, options);
    const std::string prefix = " Total disk space available on drive " + work + ": ";
    ASSERT_EQ(r.out.rfind(prefix, 0), 0u) << r.out;
    uint64_t shown = strtoull(r.out.c_str() + prefix.size(), nullptr, 10);
    uint64_t reading = statvfs_bytes(work);
    if (quiet) {
        EXPECT_EQ(r.out, prefix + std::to_string(reading) + " bytes.\n");
        EXPECT_EQ(run_program(DISKROOM_PATH, {"./work", std::to_string(reading)}, options).status,
                  2);
        ASSERT_EQ(umount(work.c_str()), 0);
    } else {
        EXPECT_TRUE(near(shown, reading)) << shown << " " << reading;
    }
    EXPECT_EQ(r.status, shown > 1 ? 0 : 2);

    struct Case {
        std::string argument;
        std::string out_start;
        int status;
    };
    const Case cases[] = {
        {root + "/c/tools.old", "", 1},
        {"./c/tools.old/", "", 1},
        {"c/tools.old/bin", " Total disk space available on drive c/tools.old/bin: ", 0},
        {"./nosuch", "some error", 3},
        {root + "/d/", "some error", 3},  // a file, not a folder
    };
    for (const Case& c : cases) {
        RunResult f = run_program(DISKROOM_PATH, {c.argument, "-1"}, options);
        EXPECT_EQ(f.out.substr(0, c.out_start.size()), c.out_start) << c.argument;
        if (c.status != 0) {
            EXPECT_EQ(f.out, c.out_start) << c.argument;
        }
        EXPECT_EQ(f.status, c.status) << c.argument;
    }
}

// A closed pipe or a full device on standard output changes no answer: the
// status is what the drive decides, whether or not the line or the document
// could be written, and nothing goes to standard error.
TEST_F(PosixDrives, AnUnwritableOutputKeepsTheStatus) {
    for (Output output : {Output::BrokenPipe, Output::DevFull}) {
        for (const char* json : {"", "--json"}) {
            SCOPED_TRACE(std::string(output == Output::DevFull ? "/dev/full " : "pipe ") + json);
            RunOptions options;
            options.output = output;
            options.directory = root + "/c";
            auto run_words = [&](std::vector<std::string> words) {
                if (*json) words.insert(words.begin(), json);
                RunResult r = run_program(DISKROOM_PATH, words, options);
                EXPECT_EQ(r.err, "");
                return r.status;
            };
            EXPECT_EQ(run_words({".", "-1"}), 0);
            EXPECT_EQ(run_words({".", "9223372036854775807"}), 2);
            EXPECT_EQ(run_words({"./nosuch", "0"}), 3);
            options.directory = root + "/c/tools.old";
            EXPECT_EQ(run_words({".", "-1"}), 1);
        }
    }
}

// The diskroom under test for the tests below, which hold on every system: the
// native build's, or the one DISKROOM_PROGRAM names, run by TEST_EMULATOR when
// that is set. The Windows build's tests run them under Wine with
// LC_ALL=C.UTF-8 (tests/windows/CMakeLists.txt): the words and the working
// folder reach Wine as UTF-8, and its ANSI code page is 1252, which lacks the
// characters below but has an ASCII look-alike for most of them.
std::string diskroom_program() {
    const char* program = getenv("DISKROOM_PROGRAM");
    return program && *program ? program : DISKROOM_PATH;
}

RunResult run_diskroom(const std::string& directory, const std::vector<std::string>& words) {
    RunOptions options;
    options.directory = directory;
    return run_program(diskroom_program(), words, options);
}

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Only the first byte of the drive word selects the drive: a character
// outside ASCII begins with a byte of 0x80 or more, no letter, so it is the
// current drive whatever letter it looks like; the line shows it as typed.
TEST(DiskroomProgram, ADriveWordOutsideAsciiIsTheCurrentDrive) {
    const std::string work = make_temp_dir() + "/room";  // a last component without a dot
    ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
    // The free space is read where nothing else writes: natively a tmpfs on
    // the folder, where the test may mount one; under Wine the drive that
    // tests/windows/quiet_drive.sh gives the test's folders. Elsewhere other
    // programs' writes move it between the readings, within near()'s room.
    const QuietMount quiet{work, !testing_windows_build() && mount_quiet_file_system(work)};
    auto same_drive = [&](uint64_t a, uint64_t b) { return quiet.mounted ? a == b : near(a, b); };
    RunResult dot = run_diskroom(work, {"--json", ".", "-1"});
    ASSERT_EQ(dot.status, 0) << dot.out;
    JsonValue current = JsonValue::parse(dot.out);
    for (const char* word : {"\xCE\xA9",                  // U+03A9 omega
                             "\xEF\xBC\xA3\xEF\xBC\x9A",  // U+FF23 U+FF1A, fullwidth "C:"
                             "\xE2\x85\xBD",              // U+217D small roman numeral 100
                             "\xC3\xA9"}) {               // U+00E9, which code page 1252 holds
        SCOPED_TRACE(word);
        RunResult json = run_diskroom(work, {"--json", word, "-1"});
        JsonValue doc = JsonValue::parse(json.out);
        EXPECT_EQ(doc["drive"], word);
        EXPECT_EQ(doc["current_directory"], current["current_directory"]);
        EXPECT_TRUE(doc["free_bytes"].is_number() &&
                    same_drive(doc["free_bytes"].as_uint(), current["free_bytes"].as_uint()))
            << json.out;
        EXPECT_EQ(doc["status"], 0);
        EXPECT_EQ(json.status, 0);
        EXPECT_EQ(json.err, "");
        EXPECT_EQ(schema_faults("diskroom", json.out), "");

        RunResult text = run_diskroom(work, {word, "-1"});
        const std::string start =
            " Total disk space available on drive " + std::string(word) + ": ";
        EXPECT_EQ(text.out.substr(0, start.size()), start);
        EXPECT_TRUE(ends_with(text.out, " bytes.\n")) << text.out;
        EXPECT_EQ(text.status, 0);
    }
}

// A drive word with a lone surrogate, which only a Windows process can pass
// under Wine (tests/windows/wide_run.exe, which spells it \uD800): no letter,
// so the current drive; the line shows the word's WTF-8 bytes as typed, and
// the document its escape.
TEST(DiskroomProgram, ALoneSurrogateInAWindowsDriveWordIsShownExactly) {
    if (!testing_windows_build()) GTEST_SKIP() << "a lone surrogate is a Windows word's";
    const char* wide_run = getenv("TEST_WIDE_RUN");
    ASSERT_TRUE(wide_run != nullptr && *wide_run != '\0') << "TEST_WIDE_RUN names no wide_run.exe";
    const std::string work = make_temp_dir() + "/room";
    ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
    RunOptions options;
    options.directory = work;
    RunResult text = run_program(wide_run, {diskroom_program(), "\\uD800", "-1"}, options);
    const std::string start = " Total disk space available on drive \xED\xA0\x80: ";
    EXPECT_EQ(text.out.substr(0, start.size()), start);
    EXPECT_TRUE(ends_with(text.out, " bytes.\n")) << text.out;
    EXPECT_EQ(text.err, "");
    EXPECT_EQ(text.status, 0);

    RunResult json =
        run_program(wide_run, {diskroom_program(), "--json", "\\uD800", "-1"}, options);
    RunResult dot = run_diskroom(work, {"--json", ".", "-1"});
    EXPECT_NE(json.out.find("\n  \"drive\": \"\\ud800\",\n"), std::string::npos) << json.out;
    auto directory_line = [](const std::string& document) {
        size_t at = document.find("\n  \"current_directory\": ");
        return at == std::string::npos ? "" : document.substr(at, document.find('\n', at + 1) - at);
    };
    EXPECT_NE(directory_line(dot.out), "");
    EXPECT_EQ(directory_line(json.out), directory_line(dot.out));
    EXPECT_EQ(json.err, "");
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(schema_faults("diskroom", json.out), "");
}

// On a terminal (a console, under Wine) the word shows as typed too: the
// console reads UTF-8 while the program runs. Wine's console draws its screen
// on the terminal with control sequences and cursor moves of its own, so the
// text is compared without control sequences, carriage returns and blanks.
TEST(DiskroomProgram, OnATerminalTheWordShowsAsTyped) {
    const std::string work = make_temp_dir() + "/room";
    ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
    RunOptions options;
    options.directory = work;
    options.output = Output::Terminal;
    const std::string omega = "\xCE\xA9";
    RunResult r = run_program(diskroom_program(), {omega, "-1"}, options);
    EXPECT_EQ(r.status, 0);
    std::string shown;
    for (size_t i = 0; i < r.out.size(); i++) {
        if (r.out[i] == '\x1B' && i + 1 < r.out.size() && r.out[i + 1] == '[') {
            i += 2;
            while (i < r.out.size() && !isalpha(static_cast<unsigned char>(r.out[i]))) i++;
        } else if (r.out[i] != '\r' && r.out[i] != ' ') {
            shown += r.out[i];
        }
    }
    const std::string start = "Totaldiskspaceavailableondrive" + omega + ":";
    const std::string end = "bytes.\n";
    ASSERT_TRUE(shown.size() > start.size() + end.size() && shown.rfind(start, 0) == 0 &&
                ends_with(shown, end))
        << shown;
    const std::string figure = shown.substr(start.size(), shown.size() - start.size() - end.size());
    EXPECT_EQ(figure.find_first_not_of("0123456789"), std::string::npos) << shown;
}

// BYTES is read from the bytes typed: a digit or a sign outside ASCII is the
// first other character, so the figure is what came before it.
TEST(DiskroomProgram, DigitsAndSignsOutsideAsciiEndTheFigure) {
    const std::string work = make_temp_dir() + "/room";
    ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
    struct Case {
        const char* bytes;
        int64_t required;
    };
    const Case cases[] = {
        {"\xEF\xBC\x91\xEF\xBC\x92", 0},  // U+FF11 U+FF12, fullwidth "12"
        {"1\xEF\xBC\x92", 1},             // "1" and a fullwidth "2"
        {"\xE2\x88\x92"
         "5",
         0},  // U+2212 minus sign
        {"\xEF\xBC\x8B"
         "7",
         0},  // U+FF0B fullwidth plus sign
        {"12", 12},
        {"-5", -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        RunResult r = run_diskroom(work, {"--json", ".", c.bytes});
        JsonValue doc = JsonValue::parse(r.out);
        EXPECT_EQ(doc["required_bytes"], c.required);
        ASSERT_TRUE(doc["free_bytes"].is_number()) << r.out;
        const int64_t free_bytes = doc["free_bytes"].as_int();
        EXPECT_EQ(r.status, free_bytes > c.required ? 0 : 2);
        EXPECT_EQ(schema_faults("diskroom", r.out), "");
    }
}

// The dot rule reads the current directory's own characters: a fullwidth
// full stop (U+FF0E) is no ".", a full stop is.
TEST(DiskroomProgram, AFullwidthFullStopInTheCurrentDirectoryIsNoDot) {
    const std::string work = make_temp_dir();
    struct Case {
        const char* folder;  // below the test's
        const char* last;    // its last component
        int status;
    };
    const Case cases[] = {{"a\xEF\xBC\x8E"
                           "b",
                           "a\xEF\xBC\x8E"
                           "b",
                           0},
                          {"a.b", "a.b", 1},
                          {"a.b/\xCE\xA9", "\xCE\xA9", 0},
                          {"\xCE\xA9.\xCE\xA9", "\xCE\xA9.\xCE\xA9", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string folder = work + "/" + c.folder;
        std::filesystem::create_directories(folder);
        RunResult text = run_diskroom(folder, {".", "-1"});
        EXPECT_EQ(text.status, c.status);
        EXPECT_EQ(text.out.empty(), c.status == 1) << text.out;
        RunResult json = run_diskroom(folder, {"--json", ".", "-1"});
        JsonValue doc = JsonValue::parse(json.out);
        EXPECT_TRUE(ends_with(doc["current_directory"].as_string(), c.last)) << json.out;
        EXPECT_EQ(json.status, c.status);
        EXPECT_EQ(schema_faults("diskroom", json.out), "");
    }
}

// --json: every outcome as one object, keys in their order, valid under the
// shipped schema, the status that of the plain run. The current directory is
// the path as the platform's user types it; a failing status, and a failed
// query of the current directory (the text's "some error"), come as an error
// with the status and a message that names what failed.
TEST(DiskroomJson, EveryOutcomeAsOneObject) {
    struct Case {
        const char* what;
        FakeDrives fake;
        std::vector<std::string> args;
        const char* keys;  // after program and version
        int status;
    };
    FakeDrives plain;
    plain.directory = "TOOLS\\BIN";
    plain.path = "C:\\TOOLS\\BIN";
    FakeDrives no_directory;
    no_directory.directory_works = false;
    FakeDrives no_free = plain;
    no_free.free_works = false;
    FakeDrives neither = no_directory;
    neither.free_works = false;
    FakeDrives dotted;
    dotted.directory = "TOOLS.OLD";
    dotted.path = "C:\\TOOLS.OLD";
    const Case cases[] = {
        {"more than asked",
         plain,
         {"c:", "999"},
         R"("drive":"c:","required_bytes":999,"current_directory":"C:\\TOOLS\\BIN","free_bytes":1000)",
         0},
        {"exactly as asked",
         plain,
         {"C", "1000"},
         R"("drive":"C","required_bytes":1000,"current_directory":"C:\\TOOLS\\BIN","free_bytes":1000)",
         2},
        {"bytes as converted",
         plain,
         {"C", " -12abc"},
         R"("drive":"C","required_bytes":-12,"current_directory":"C:\\TOOLS\\BIN","free_bytes":1000)",
         0},
        {"dot in the last component",
         dotted,
         {"C", "0"},
         R"("drive":"C","required_bytes":0,"current_directory":"C:\\TOOLS.OLD",)"
         R"("error":{"number":1,"message":"The drive's current directory ends in a component with a dot"})",
         1},
        {"free-space query fails",
         no_free,
         {"C", "0"},
         R"("drive":"C","required_bytes":0,"current_directory":"C:\\TOOLS\\BIN",)"
         R"("error":{"number":3,"message":"The drive's free space cannot be had"})",
         3},
        {"directory query fails, run goes on",
         no_directory,
         {"C", "0"},
         R"("drive":"C","required_bytes":0,"free_bytes":1000,)"
         R"("error":{"number":0,"message":"The drive's current directory cannot be had"})",
         0},
        {"directory query fails, too little room",
         no_directory,
         {"C", "1000"},
         R"("drive":"C","required_bytes":1000,"free_bytes":1000,)"
         R"("error":{"number":2,"message":"The drive's current directory cannot be had"})",
         2},
        {"both fail",
         neither,
         {"C", "0"},
         R"("drive":"C","required_bytes":0,"error":{"number":3,"message":"No such drive"})",
         3},
        {"both fail for a folder",
         neither,
         {"./gone", "0"},
         R"("drive":"./gone","required_bytes":0,"error":{"number":3,"message":"No such folder"})",
         3},
        {"one argument",
         plain,
         {"C"},
         R"("drive":"C","error":{"number":3,"message":"Fewer than two arguments"})",
         3},
        {"no argument",
         plain,
         {},
         R"("error":{"number":3,"message":"Fewer than two arguments"})",
         3},
        {"help words are drives here",
         plain,
         {"--help", "5"},
         R"("drive":"--help","required_bytes":5,"current_directory":"C:\\TOOLS\\BIN","free_bytes":1000)",
         0},
    };
    std::vector<std::string> documents;
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        FakeDrives text_fake = c.fake;
        const int text_status = run(text_fake, c.args).status;
        std::vector<std::string> words = c.args;
        words.insert(words.begin(), "--json");
        Outcome o = run(c.fake, words);
        const std::string keys = std::string(c.keys).empty() ? "" : std::string(c.keys) + ",";
        const std::string want = R"({"program":"diskroom","version":")" PROJECT_VERSION_TEXT
                                 R"(",)" +
                                 keys + R"("status":)" + std::to_string(c.status) + "}";
        EXPECT_EQ(JsonValue::parse(o.out).dump(), want);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.status, text_status);
        EXPECT_EQ(c.fake.asked, text_fake.asked);
        documents.push_back(o.out);
    }
    EXPECT_EQ(schema_faults("diskroom", documents), "");
}

// The error is the same object as lmreport's, one key a line.
TEST(DiskroomJson, ErrorIsOneLineOfNumberAndMessage) {
    FakeDrives dotted;
    dotted.directory = "A\\B.C";
    dotted.path = "/A/B.C";
    Outcome o = run(dotted, {"--json", "C", "0"});
    EXPECT_NE(o.out.find("\n  \"current_directory\": \"/A/B.C\",\n  \"error\": {\"number\": 1, "
                         "\"message\": \"The drive's current directory ends in a component with "
                         "a dot\"},\n  \"status\": 1\n}\n"),
              std::string::npos)
        << o.out;
    EXPECT_EQ(schema_faults("diskroom", o.out), "");
}

// Strings hold the bytes they were given: valid UTF-8 as it is, any other
// byte as the character of its own code point, JSON's escapes where needed.
TEST(DiskroomJson, StringsAreValidUtf8ThatGivesTheBytesBack) {
    FakeDrives fake;
    fake.path = std::string("CAF\xC9\\\x01\\\"Q\"\\\xCE\xA9\\\xED\xA0\x80");
    Outcome o = run(fake, {"--json", "\xE9\tC\x7F", "1"});
    EXPECT_NE(o.out.find("\n  \"drive\": \"\xC3\xA9\\tC\x7F\",\n"), std::string::npos) << o.out;
    EXPECT_NE(
        o.out.find(
            "\n  \"current_directory\": "
            "\"CAF\xC3\x89\\\\\\u0001\\\\\\\"Q\\\"\\\\\xCE\xA9\\\\\xC3\xAD\xC2\xA0\xC2\x80\",\n"),
        std::string::npos)
        << o.out;
    JsonValue doc = JsonValue::parse(o.out);
    EXPECT_EQ(doc["drive"], "\xC3\xA9\tC\x7F");
    EXPECT_EQ(schema_faults("diskroom", o.out), "");
}

// The built program, as a script runs it: one key a line, the figures of the
// plain run, the current directory as a POSIX path.
TEST_F(PosixDrives, BuiltProgramWritesJson) {
    RunOptions options;
    options.directory = root + "/c";
    RunResult r = run_program(DISKROOM_PATH, {"--json", ".", "-1"}, options);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.out.rfind("{\n  \"program\": \"diskroom\",\n  \"version\": \"", 0), 0u) << r.out;
    JsonValue doc = JsonValue::parse(r.out);
    EXPECT_EQ(doc["drive"], ".");
    EXPECT_EQ(doc["required_bytes"], -1);
    EXPECT_EQ(doc["current_directory"], real_root() + "/c");
    EXPECT_GT(doc["free_bytes"].as_int(), 0);
    EXPECT_FALSE(doc.contains("error"));
    EXPECT_EQ(doc["status"], 0);
    options.directory = root + "/c/tools.old";
    RunResult dotted = run_program(DISKROOM_PATH, {"--json", ".", "-1"}, options);
    EXPECT_EQ(JsonValue::parse(dotted.out)["status"], 1);
    EXPECT_EQ(dotted.status, 1);
    EXPECT_EQ(schema_faults("diskroom", std::vector<std::string>{r.out, dotted.out}), "");
}

// A nested folder named on the command line: its absolute path as typed on
// POSIX, the dot rule on its last component, and a folder that is none.
// The current directory's text and path fill a buffer of kDirectoryCapacity
// bytes each: a working directory whose path is one byte short of it, fills
// it or is longer is given whole or not at all, never cut.
TEST_F(PosixDrives, CurrentDirectoryAtTheEdgeOfItsBuffer) {
    const std::string base = real_root();
    ASSERT_FALSE(base.empty());
    for (size_t length : {size_t{kDirectoryCapacity - 2}, size_t{kDirectoryCapacity - 1},
                          size_t{kDirectoryCapacity}, size_t{kDirectoryCapacity + 1},
                          size_t{4 * kDirectoryCapacity}}) {
        SCOPED_TRACE(length);
        // Folders of 200 characters, then one of the length left, each made
        // and entered from the one before: deeper than one call can name.
        ASSERT_EQ(chdir(base.c_str()), 0);
        std::vector<std::string> made;
        std::string path = base;
        while (path.size() < length) {
            size_t left = length - path.size() - 1;
            std::string name(left > 255 ? 200 : left, 'f');  // leaves 55 or more
            ASSERT_EQ(mkdir(name.c_str(), 0755), 0);
            ASSERT_EQ(chdir(name.c_str()), 0);
            made.push_back(name);
            path += "/" + name;
        }
        ASSERT_EQ(path.size(), length);
        bool ok = false;
        std::string user_path;
        std::string text = directory(0, &ok, &user_path);
        EXPECT_EQ(ok, length < kDirectoryCapacity);
        if (ok) {
            std::string dos_form = path.substr(1);
            std::replace(dos_form.begin(), dos_form.end(), '/', '\\');
            EXPECT_EQ(text, dos_form);
            EXPECT_EQ(user_path, path);
        }
        for (auto name = made.rbegin(); name != made.rend(); ++name) {
            ASSERT_EQ(chdir(".."), 0);
            ASSERT_EQ(rmdir(name->c_str()), 0);
        }
    }
}

TEST_F(PosixDrives, BuiltProgramGivesAFolderAsItsPath) {
    ASSERT_EQ(mkdir((root + "/backup").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root + "/backup/dir.d").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root + "/backup/dir.d/sub").c_str(), 0755), 0);
    const std::string real = real_root();
    struct Case {
        std::string argument;
        const char* path;  // below the root; null: no current directory
        int status;
        const char* message;  // null: no error
    };
    const std::string dot = "The drive's current directory ends in a component with a dot";
    const Case cases[] = {
        {root + "/backup/dir.d", "/backup/dir.d", 1, dot.c_str()},
        {"./backup/dir.d/", "/backup/dir.d", 1, dot.c_str()},
        {"backup/dir.d/sub", "/backup/dir.d/sub", 0, nullptr},
        {"./backup/nosuch", nullptr, 3, "No such folder"},
    };
    RunOptions options;
    options.directory = root;
    std::vector<std::string> documents;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        RunResult r = run_program(DISKROOM_PATH, {"--json", c.argument, "-1"}, options);
        JsonValue doc = JsonValue::parse(r.out);
        EXPECT_EQ(doc["drive"], c.argument);
        EXPECT_EQ(doc.contains("current_directory"), c.path != nullptr);
        if (c.path) {
            EXPECT_EQ(doc["current_directory"], real + c.path);
        }
        if (c.message) {
            EXPECT_EQ(doc["error"],
                      JsonValue::object({{"number", c.status}, {"message", c.message}}));
        } else {
            EXPECT_FALSE(doc.contains("error"));
        }
        EXPECT_EQ(doc["status"], c.status);
        EXPECT_EQ(r.status, c.status);
        documents.push_back(r.out);
    }
    EXPECT_EQ(schema_faults("diskroom", documents), "");
}

}  // namespace
