// The schema check that every document test makes: one validator answers
// request after request, whichever the schema, and each fault names the
// document it is in; a test run's test programs share one.
#include "json_check.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

const std::string kValid = R"({"program": "diskroom", "version": "1.2.0", "drive": ".", )"
                           R"("required_bytes": 1, "current_directory": "/", "free_bytes": 5, )"
                           R"("status": 0})";

// Status 3 needs its error.
const std::string kNoError = R"({"program": "diskroom", "version": "1.2.0", "status": 3})";

size_t lines_of(const std::string& text) {
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

TEST(SchemaFaults, EachFaultNamesItsDocument) {
    EXPECT_EQ(schema_faults("diskroom", kValid), "");
    EXPECT_EQ(schema_faults("diskroom", std::vector<std::string>{}), "");
    std::string faults = schema_faults(
        "diskroom", std::vector<std::string>{kValid, kNoError, "{", "\"\xff\"", kValid});
    EXPECT_NE(faults.find("document-1.json: at /: 'error' is a required property\n"),
              std::string::npos)
        << faults;
    EXPECT_NE(faults.find("document-2.json: not a JSON document"), std::string::npos) << faults;
    EXPECT_NE(faults.find("document-3.json: not a JSON document"), std::string::npos) << faults;
    EXPECT_EQ(faults.find("document-0.json"), std::string::npos) << faults;
    EXPECT_EQ(faults.find("document-4.json"), std::string::npos) << faults;
    EXPECT_EQ(lines_of(faults), 3u) << faults;
    // Another schema, and the first one again.
    faults = schema_faults("lmreport", "{}");
    EXPECT_EQ(faults.rfind("document-0.json: at /: ", 0), 0u) << faults;
    EXPECT_EQ(schema_faults("diskroom", kValid), "");
}

// A document far larger than what one read of the answer or the request
// takes comes through whole.
TEST(SchemaFaults, ALargeDocumentComesThroughWhole) {
    const std::string drive(1 << 20, 'x');
    const std::string large =
        R"({"program": "diskroom", "version": "1.2.0", "drive": ")" + drive +
        R"(", "required_bytes": 1, "current_directory": "/", "free_bytes": 5, "status": 0})";
    EXPECT_EQ(schema_faults("diskroom", large), "");
    std::string faults = schema_faults("diskroom", std::vector<std::string>{large, large + "x"});
    EXPECT_EQ(faults.rfind("document-1.json: not a JSON document", 0), 0u) << faults.substr(0, 200);
}

// The processes whose words hold word: the shared validator's, found by
// its path. A process may end while it is looked at: what could not be read
// of it holds nothing. -1 when /proc could not be read to its end.
int processes_with(const std::string& word) {
    int found = 0;
    std::error_code error;
    const std::filesystem::directory_iterator end;
    for (std::filesystem::directory_iterator entry("/proc", error); entry != end;
         entry.increment(error)) {
        if (error) return -1;
        const std::string name = entry->path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        int fd = open((entry->path() / "cmdline").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        std::string words;
        char buffer[4096];
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0)
            words.append(buffer, static_cast<size_t>(got));
        close(fd);
        found += words.find(word) != std::string::npos;
    }
    return error ? -1 : found;
}

// Waits up to 20 s for the number of processes that processes_with counts
// to come to count; the server looks at its path four times a second.
bool processes_come_to(const std::string& word, int count) {
    for (int tries = 0; tries < 200; tries++) {
        if (processes_with(word) == count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Starts a shared validator at path: at once, saying nothing, with nothing
// left holding its output (the pipe ends with the start).
void listen_at(const std::string& path) {
    RunOptions options;
    options.host_program = true;
    options.output = Output::Pipe;
    options.deadline_seconds = 30;
    RunResult started =
        run_program(JSON_VALIDATOR_PYTHON, {JSON_VALIDATOR, "--listen", path}, options);
    EXPECT_EQ(started.out, "");
    EXPECT_EQ(started.err, "");
    EXPECT_EQ(started.status, 0);
}

// The validator of a test run: it answers each of its connections as a
// program's own validator does, and ends when its path is removed or bound
// again.
TEST(SchemaFaults, ASharedValidatorAnswersUntilItsPathGoes) {
    const std::string path = make_temp_dir() + "/validator.socket";
    const std::vector<std::string> documents{kValid, kNoError, "{"};
    // Nothing listens there yet: the program's own validator answers.
    SchemaValidator own(path);
    const std::string expected = own.faults("diskroom", documents);
    EXPECT_FALSE(own.shared());
    EXPECT_EQ(lines_of(expected), 2u) << expected;
    const std::string expected_lmreport = own.faults("lmreport", std::vector<std::string>{"{}"});
    EXPECT_NE(expected_lmreport, "");

    listen_at(path);
    ASSERT_TRUE(processes_come_to(path, 1));
    {
        SchemaValidator one(path), two(path);
        EXPECT_EQ(one.faults("diskroom", documents), expected);
        EXPECT_EQ(two.faults("lmreport", std::vector<std::string>{"{}"}), expected_lmreport);
        EXPECT_EQ(one.faults("diskroom", documents), expected);
        EXPECT_TRUE(one.shared());
        EXPECT_TRUE(two.shared());
        // One answerer for each connection, beside the server.
        EXPECT_EQ(processes_with(path), 3);
    }
    // Their answerers end with the connections; a second start at the path
    // takes its place, and the first server ends.
    listen_at(path);
    EXPECT_TRUE(processes_come_to(path, 1)) << processes_with(path);
    EXPECT_EQ(SchemaValidator(path).faults("diskroom", documents), expected);

    // The test run's end: its path removed, the server ends, and the checks
    // of a program are its own validator's again.
    std::filesystem::remove(path);
    EXPECT_TRUE(processes_come_to(path, 0)) << processes_with(path);
    EXPECT_EQ(own.faults("diskroom", documents), expected);
    EXPECT_FALSE(own.shared());
}

// A shared validator that takes the connection and ends it without a word
// (one that ended as the check connected): the check is made by a
// validator of the program's own.
TEST(SchemaFaults, ASharedValidatorThatSaysNothingLeavesTheCheckToOneOfItsOwn) {
    const std::string path = make_temp_dir() + "/mute.socket";
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(listener, reinterpret_cast<struct sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    std::thread mute([listener] { close(accept(listener, nullptr, nullptr)); });
    SchemaValidator validator(path);
    const std::string faults = validator.faults("diskroom", std::vector<std::string>{kNoError});
    mute.join();
    close(listener);
    EXPECT_EQ(faults, "document-0.json: at /: 'error' is a required property\n");
    EXPECT_FALSE(validator.shared());
}

}  // namespace
