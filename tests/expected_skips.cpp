// Holds a test program's skips to those of the platform under test, which
// TEST_EXPECTED_SKIPS names (Suite.Name, separated by ':'; the build's test
// definitions set it from cmake/test_suites.cmake). Where it is set, a test
// that skips without being named there fails, and so does a named test that
// skips without saying why or runs without skipping, and a name that is no
// test of this program; an expected skip is told with its reason on a line
// "[ EXPECTED ]". A failure added when a test has ended is that test's own,
// so the program reports the test as failed, not skipped, and CTest (which
// takes gtest's "[  SKIPPED ]" for a skip) fails it. Unset, nothing is
// checked: a test program run by hand skips as it likes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Judges each test as it ends, before the result printer reports it (the
// listeners hear of a test's end in the reverse order of their adding).
class SkipCheck : public testing::EmptyTestEventListener {
  public:
    explicit SkipCheck(std::vector<std::string> expected) : expected_(std::move(expected)) {}

    void OnTestEnd(const testing::TestInfo& test) override {
        const std::string name = std::string(test.test_suite_name()) + "." + test.name();
        const bool named = contains(expected_, name);
        const testing::TestResult& result = *test.result();
        if (!result.Skipped()) {
            if (named)
                ADD_FAILURE() << name << " ran, but TEST_EXPECTED_SKIPS names it a skip here";
            return;
        }
        std::string reason;
        for (int p = 0; p < result.total_part_count(); p++)
            if (result.GetTestPartResult(p).skipped())
                reason = result.GetTestPartResult(p).message();
        if (!named)
            ADD_FAILURE() << name << " skipped (" << reason
                          << "), and TEST_EXPECTED_SKIPS names no such skip here";
        else if (reason.empty())
            ADD_FAILURE() << name << " skipped without saying why";
        else
            printf("[ EXPECTED ] %s skips here: %s\n", name.c_str(), reason.c_str());
        fflush(stdout);
    }

  private:
    std::vector<std::string> expected_;
};

// Adds the check as the tests start, after the flags have had their say on
// the result printer: a printer put in place by them goes to the end of the
// listeners, and would hear of a test's end before the check.
class SkipCheckSetUp : public testing::Environment {
  public:
    void SetUp() override {
        const char* list = getenv("TEST_EXPECTED_SKIPS");
        if (list == nullptr || added_) return;
        added_ = true;
        std::vector<std::string> expected;
        for (std::string rest = list; !rest.empty();) {
            size_t end = rest.find(':');
            if (end != 0) expected.push_back(rest.substr(0, end));
            rest = end == std::string::npos ? "" : rest.substr(end + 1);
        }
        std::vector<std::string> known;
        const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
        for (int s = 0; s < unit.total_test_suite_count(); s++) {
            const testing::TestSuite& suite = *unit.GetTestSuite(s);
            for (int t = 0; t < suite.total_test_count(); t++)
                known.push_back(std::string(suite.name()) + "." + suite.GetTestInfo(t)->name());
        }
        for (const std::string& name : expected)
            if (!contains(known, name))
                ADD_FAILURE() << "TEST_EXPECTED_SKIPS names " << name
                              << ", which is no test of this program";
        testing::UnitTest::GetInstance()->listeners().Append(new SkipCheck(std::move(expected)));
    }

  private:
    bool added_ = false;
};

testing::Environment* const skip_check_set_up =
    testing::AddGlobalTestEnvironment(new SkipCheckSetUp);

}  // namespace
