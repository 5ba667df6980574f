// The schema check that every document test makes: one validator answers
// request after request, whichever the schema, and each fault names the
// document it is in.
#include "json_check.h"

#include <gtest/gtest.h>

#include <string>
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

}  // namespace
