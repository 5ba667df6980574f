// The report fuzz input's words and the checks of its runs; see report_words.h.
#include "report_words.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "errors.h"
#include "expected_report.h"
#include "json_value.h"

namespace {

// The low three bits of byte 0 are the count and the bits above them are flags: 0x13 is three
// words with kPosixSeparators set. make_seeds.cpp packs the byte with flag constants of its own,
// so the two sets must change together.
constexpr unsigned kWordCountMask = 0x07;
constexpr unsigned kOnlyTried = 0x08;
constexpr unsigned kPosixSeparators = 0x10;

// Writable arrays, since argv is char** and a string literal does not convert to char*.
char program_word[] = "lmreport";
char json_word[] = "--json";
char layout_word[] = "--layout-json";

bool is(const char* word, const char* text) {
    return strcmp(word, text) == 0;
}

// Whether the word, first, makes the run a document or a layout.
bool is_rendering_word(const char* word) {
    return is(word, "--json") || is(word, "--layout") || is(word, "--layout-json");
}

bool is_help_or_version(const char* word) {
    return is(word, "--help") || is(word, "-h") || is(word, "/?") || is(word, "--version");
}

// Ends the process through abort, which is how a fuzz target tells its driver that the input
// failed. The output is printed with %s, so it is cut at its first 0 byte.
[[noreturn]] void fail(const char* what, const RunResult& run, const RunResult* other = nullptr) {
    fprintf(stderr, "%s\nstatus %d, standard output:\n%s\nstandard error:\n%s\n", what, run.status,
            run.out.c_str(), run.err.c_str());
    if (other != nullptr)
        fprintf(stderr, "the other run: status %d, standard output:\n%s\nstandard error:\n%s\n",
                other->status, other->out.c_str(), other->err.c_str());
    abort();
}

void check_known_status(const RunResult& run) {
    const std::vector<int>& known = expected::kReportStatuses;
    bool found = std::find(known.begin(), known.end(), run.status) != known.end();
    if (!found && run.status != kErrorNoFilename && run.status != kErrorOpen)
        fail("unexpected exit status", run);
}

void check_document(const RunResult& run) {
    // A parse failure comes back as a discarded value, so that malformed output is reported
    // through fail with the run's text.
    JsonValue doc = JsonValue::parse_or_discard(run.out);
    if (doc.is_discarded() || !doc.is_object()) fail("--json wrote no valid JSON object", run);
    if (doc["status"] != run.status) fail("the document's status is not the run's", run);
}

// The layout's parts, in file order, must tile [0, file_size) once; its
// error and standard error are the document run's.
void check_layout(const RunResult& layout, const RunResult& doc) {
    // With this check done, both plain parse calls below get valid JSON; doc must have passed
    // check_document before the call.
    check_document(layout);
    JsonValue map = JsonValue::parse(layout.out);
    JsonValue report = JsonValue::parse(doc.out);
    if (layout.status != doc.status || map["error"] != report["error"] || layout.err != doc.err)
        fail("--layout-json ended otherwise than --json", layout, &doc);
    JsonValue parts = map["parts"];
    if (!map["file_size"].is_number()) {
        if (parts.size() != 0) fail("parts of a file of no known size", layout);
        return;
    }
    std::vector<std::pair<unsigned long long, unsigned long long>> pieces;
    for (size_t i = 0; i < parts.size(); i++)
        pieces.push_back({parts[i]["offset"].as_uint(), parts[i]["length"].as_uint()});
    // After the sort one pass finds both gaps and overlaps: parts (0, 32) and (32, 100) take
    // covered to 132, while a second part at 30 or 40 would not equal 32. The order in which the
    // parts were listed plays no role.
    std::sort(pieces.begin(), pieces.end());
    unsigned long long covered = 0;
    for (const auto& [offset, length] : pieces) {
        // A part of length 0 at the right offset would pass the first test, so it is refused by
        // itself.
        if (offset != covered || length == 0) fail("the parts do not tile the file", layout);
        covered = offset + length;
    }
    // An empty file passes with no parts: covered stays 0.
    if (covered != map["file_size"].as_uint())
        fail("the parts do not reach the file's end", layout);
}

}  // namespace

// The words are copied, but module points into data, which must outlive the result.
ReportInput parse_report_input(const uint8_t* data, size_t size) {
    // Static, because the returned module pointer may still refer to it.
    static const uint8_t no_bytes[1] = {0};
    ReportInput input;
    input.module = no_bytes;
    if (size == 0) return input;
    unsigned flags = data[0];
    input.make_file = (flags & kOnlyTried) == 0;
    input.posix_separators = (flags & kPosixSeparators) != 0;
    size_t at = 1;
    for (unsigned n = flags & kWordCountMask; n > 0 && at < size; n--) {
        // The search is bounded by the bytes left, as the input need not hold another 0.
        const uint8_t* end = static_cast<const uint8_t*>(memchr(data + at, 0, size - at));
        size_t length = end != nullptr ? static_cast<size_t>(end - (data + at)) : size - at;
        std::vector<char> word(length + 1);
        memcpy(word.data(), data + at, length);
        word[length] = '\0';
        input.words.push_back(std::move(word));
        // Steps over the 0 byte even when the input ended without one: for the bytes 02 'A' 00
        // 'B', at goes 1, 3, 5 with a size of 4. Hence the test below is at < size, and the module
        // stays empty.
        at += length + 1;
    }
    // Just one is dropped: "--json", "--json", "X" leaves "--json", "X", whose text run is then
    // itself a document run.
    if (!input.words.empty() && is(input.words[0].data(), "--json"))
        input.words.erase(input.words.begin());
    if (at < size) {
        input.module = data + at;
        input.module_size = size - at;
    }
    return input;
}

// The pointers borrow from input.words and last only as long as those words are left alone.
std::vector<const char*> opened_words(const ReportInput& input) {
    std::vector<const char*> opened;
    if (!input.words.empty()) opened.push_back(input.words[0].data());
    if (input.words.size() >= 2 && is_rendering_word(input.words[0].data()))
        opened.push_back(input.words[1].data());
    return opened;
}

// Scans back from the end, so whichever comes last decides: "OLD.DIR/PROG" gains ".LM" when "/" is
// a separator, but stays as it is when only other characters are, since the scan then reaches the
// dot. An empty word becomes ".LM".
std::string with_default_extension(const std::string& word, const char* separators) {
    for (size_t i = word.size(); i > 0; i--) {
        char c = word[i - 1];
        if (c == '.') return word;
        if (strchr(separators, c) != nullptr) break;
    }
    return word + ".LM";
}

ReportRuns run_report(const ReportInput& input, ReportRunner run) {
    std::vector<char*> text = {program_word};
    std::vector<char*> document = {program_word, json_word};
    std::vector<char*> layout = {program_word, layout_word};
    for (const auto& word : input.words) {
        // The three argument lists share the words' storage, so a run that wrote into its argv
        // would change what the later runs see.
        text.push_back(const_cast<char*>(word.data()));
        document.push_back(const_cast<char*>(word.data()));
        layout.push_back(const_cast<char*>(word.data()));
    }
    int words = static_cast<int>(input.words.size());
    // The closing null is not counted in argc: for two words the text run gets 3, the other two
    // runs 4.
    text.push_back(nullptr);
    document.push_back(nullptr);
    layout.push_back(nullptr);
    RunResult plain = run(words + 1, text.data());
    RunResult doc = run(words + 2, document.data());
    RunResult map = run(words + 2, layout.data());
    return ReportRuns{plain, doc, map};
}

void check_report_runs(const ReportInput& input, const ReportRuns& runs, bool name_opens) {
    const RunResult& plain = runs.text;
    const RunResult& doc = runs.document;
    size_t words = input.words.size();
    const char* first = words >= 1 ? input.words[0].data() : "";
    check_known_status(plain);
    check_known_status(doc);
    check_document(doc);
    // Must follow check_document(doc), on which its parsing relies. These checks apply to every
    // input, whatever the first word is.
    check_layout(runs.layout, doc);

    // A second "--json", or a layout word: the text run is a document or a
    // layout run too, of another name.
    if (words >= 1 && is_rendering_word(first)) {
        // "--layout" is exempt because its output is not held to be JSON here.
        if (!is(first, "--layout")) check_document(plain);
        return;
    }
    // Only a help word standing alone is treated so; with further words the input goes on to the
    // ordinary checks below.
    if (words == 1 && is_help_or_version(first)) {
        bool answered =
            plain.out.rfind("Usage: lmreport ", 0) == 0 || plain.out.rfind("lmreport ", 0) == 0;
        if (plain.status != 0 || !answered || !plain.err.empty())
            fail("a help or version word was not answered", plain);
        return;
    }
    if (doc.status != plain.status) fail("--json ended otherwise than the text run", doc, &plain);
    const std::string& banner = expected::kBanner;
    // Also fails when standard error is shorter than the banner, so the substr below cannot start
    // beyond the end and throw.
    if (plain.err.compare(0, banner.size(), banner) != 0)
        fail("the text run copied no banner to standard error", plain);
    if (doc.err != plain.err.substr(banner.size()))
        fail("--json's standard error is not the text run's less the banner", doc, &plain);
    if (words == 0) {
        if (plain.status != kErrorNoFilename)
            fail("a run without a name did not end with 18", plain);
    } else if (name_opens) {
        // Only the two statuses of a run that never got a file are ruled out; a malformed module
        // may end in any other status that check_known_status accepts.
        if (plain.status == kErrorNoFilename || plain.status == kErrorOpen)
            fail("the file made for the name did not open", plain);
    } else if (plain.status != kErrorOpen) {
        fail("a name without a file did not end with 19", plain);
    }
}

void check_same_runs(const ReportRuns& runs, const ReportRuns& again, const char* what) {
    const RunResult* pairs[][2] = {{&runs.text, &again.text},
                                   {&runs.document, &again.document},
                                   {&runs.layout, &again.layout}};
    for (const auto& pair : pairs) {
        const RunResult& a = *pair[0];
        const RunResult& b = *pair[1];
        if (a.status != b.status || a.out != b.out || a.err != b.err) fail(what, b, &a);
    }
}
