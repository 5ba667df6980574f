// The pages a user reads, as they ship: the manual pages rendered as the
// build renders them (the installed page's text, and the .txt files of the
// Windows and DOS zips) and the zips' own read-me texts. Every message of the
// programs that a page quotes is found in it verbatim, so that no markup can
// eat or change a word of it. Line breaks and runs of blanks count as one
// blank, since the renderer fills lines.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "expected_report.h"

namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text with every run of white space as one blank, none at either end.
std::string collapsed(const std::string& text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (isspace(static_cast<unsigned char>(c))) {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// A line as a page quotes it, without its line end.
std::string line_text(const std::string& line) {
    return line.substr(0, line.find('\n'));
}

// The error line as the pages write it, with NNN for the number.
std::string error_line_pattern() {
    std::string line = expected::error_line(0);
    line.pop_back();  // the line end
    return line.replace(line.find("000"), 3, "NNN");
}

// The banner's title, the end of its first line: "Load Module Information,
// Version 1.17".
std::string banner_title() {
    const std::string first = expected::kBanner.substr(0, expected::kBanner.find('\n'));
    return first.substr(first.find("Load Module Information"));
}

// The report lines of the example module, as the page's sample shows them.
std::vector<std::string> payroll_lines() {
    std::vector<std::string> lines;
    std::istringstream report(expected::kPayrollReport + expected::kPayrollDirectory +
                              expected::kPayrollSymbols);
    for (std::string line; std::getline(report, line);) {
        if (!collapsed(line).empty()) lines.push_back(line);
    }
    return lines;
}

const std::string kDiskroomLine = " Total disk space available on drive ";

struct Page {
    std::string path;
    std::vector<std::string> quotes;
};

TEST(ShippedTexts, EveryQuotedMessageIsInThePageVerbatim) {
    const std::string man = MANUAL_TEXT_DIR;
    const std::string packaging = PACKAGING_DIR;
    std::vector<std::string> lmreport_quotes = {quoted(expected::kNoFilename),
                                                quoted(expected::kNotLatestVersion),
                                                quoted(line_text(expected::kNoDirectory)),
                                                quoted(line_text(expected::kNoSymbols)),
                                                quoted(expected::kNotEnoughMemory),
                                                quoted(error_line_pattern()),
                                                quoted(banner_title()),
                                                quoted("lmreport " PROJECT_VERSION_TEXT)};
    for (const std::string& line : payroll_lines()) lmreport_quotes.push_back(line);
    const Page pages[] = {
        {man + "/lmreport.txt", lmreport_quotes},
        {man + "/diskroom.txt",
         {quoted("some error"), quoted(expected::kNotEnoughMemory),
          kDiskroomLine + "C: 5368709120 bytes."}},
        {packaging + "/READ.ME",
         {quoted(expected::kNotEnoughMemory), quoted(error_line_pattern()),
          quoted(kDiskroomLine + "DRIVE: N bytes.")}},
        {packaging + "/README-windows.txt",
         {quoted(error_line_pattern()), quoted(kDiskroomLine + "DRIVE: N bytes.")}},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.path);
        const std::string text = collapsed(read_text(page.path));
        ASSERT_FALSE(text.empty());
        for (const std::string& quote : page.quotes) {
            EXPECT_NE(text.find(collapsed(quote)), std::string::npos) << "not found: " << quote;
        }
    }
}

}  // namespace
