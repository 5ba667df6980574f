// The built lmreport at the edge of every fixed buffer that a word of the
// command line fills: names of every length that crosses a buffer's size,
// missing and present, tags around the tag's size, each run as text and as
// --json, the two runs agreeing on status and standard error, every document
// whole and valid under the schema.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "example_module.h"
#include "json_check.h"
#include "json_report.h"
#include "json_value.h"
#include "module_run.h"
#include "platform.h"
#include "report.h"
#include "report_fields.h"

using namespace fixture;
using namespace expected;

namespace {

// The room of the document's member that holds the input's name, which the
// member's stage holds where standard output's buffer has less.
constexpr size_t kFileMemberRoom = format_room<json_parts::kMembers<"\"file\": %s">>();

bool emulated() {
    return testing_windows_build() || testing_dos_build();
}

// The separator a user of the system under test types.
char separator() {
    return emulated() ? '\\' : '/';
}

// The word as a JSON string's contents: this test's names hold no byte but
// letters, digits and separators.
std::string json_text(const std::string& word) {
    std::string text;
    for (char c : word) {
        if (c == '\\') text += '\\';
        text += c;
    }
    return text;
}

// Room for the longest path the system under test takes, terminator
// included: the build's kPathCapacity, or on DOS the DOS build's (the number
// DOS_PATH_CAPACITY gives).
size_t path_capacity() {
    if (!testing_dos_build()) return kPathCapacity;
    const char* capacity = getenv("DOS_PATH_CAPACITY");
    size_t size = capacity != nullptr ? strtoul(capacity, nullptr, 10) : 0;
    if (size < 8) ADD_FAILURE() << "DOS_PATH_CAPACITY gives no room for a path";
    return size < 8 ? kPathCapacity : size;
}

// Every length that crosses a buffer a name passes through: the name itself
// (path_capacity(), less the default extension), the standard error stream's
// buffer, the document's line and the stretch of it the name leaves free
// before the fixed text that follows, then steps across the rest.
std::vector<size_t> name_lengths() {
    std::set<size_t> lengths;
    auto around = [&](size_t centre, size_t reach) {
        for (size_t n = centre - reach; n <= centre + reach; n++) lengths.insert(n);
    };
    for (size_t n = 0; n <= 16; n++) lengths.insert(n);
    around(kErrorBufferSize, 4);
    around(kFileMemberRoom, 4);
    for (size_t n = 500; n <= 530; n++) lengths.insert(n);
    for (size_t n = 545; n <= 660; n++) lengths.insert(n);
    around(1024, 4);
    const size_t capacity = path_capacity();
    around(capacity - 3, 4);  // the word and ".LM"
    around(capacity, 4);
    for (size_t n = 0; n <= 4200; n += 97) lengths.insert(n);
    lengths.insert(4200);
    lengths.insert(4 * capacity);
    return std::vector<size_t>(lengths.begin(), lengths.end());
}

// Where the system under test can take a path of that length. DOS's command
// tail holds 126 characters, of which the test runner's own words take 35
// and the run's other words 12; it can carry no empty word. Wine's starts
// are dear, so there a sample of the lengths around each edge is run.
bool runs_here(size_t length, bool present) {
    if (testing_dos_build()) return length >= 1 && length <= (present ? 60 : 76);
    if (!testing_windows_build()) return true;
    const size_t edges[] = {0,
                            8,
                            259,
                            260,
                            kErrorBufferSize,
                            552,
                            600,
                            609,
                            617,
                            625,
                            kFileMemberRoom,
                            1024,
                            kPathCapacity - 4,
                            kPathCapacity - 3,
                            kPathCapacity,
                            4 * kPathCapacity};
    for (size_t edge : edges)
        if (length == edge || length == edge + 1) return true;
    return false;
}

// A folder tree under base reached through a relative path of any length,
// even beyond what one call of the system takes: made and removed one
// component at a time, from an open folder.
class DeepTree {
  public:
    explicit DeepTree(const std::string& base) : base_(base) {}
    DeepTree(const DeepTree&) = delete;
    DeepTree& operator=(const DeepTree&) = delete;
    ~DeepTree() {
        for (auto at = files_.rbegin(); at != files_.rend(); ++at) remove(*at, 0);
        for (auto at = folders_.rbegin(); at != folders_.rend(); ++at) remove(*at, AT_REMOVEDIR);
    }

    // Writes bytes as the file of that relative path (folders by '/'),
    // with write_file's time.
    void put(const std::string& path, const Bytes& bytes) {
        std::vector<std::string> parts;
        size_t from = 0;
        for (size_t slash; (slash = path.find('/', from)) != std::string::npos; from = slash + 1)
            parts.push_back(path.substr(from, slash - from));
        int folder = open(base_.c_str(), O_RDONLY | O_DIRECTORY);
        std::vector<std::string> walked;
        for (const std::string& part : parts) {
            walked.push_back(part);
            if (mkdirat(folder, part.c_str(), 0755) == 0) folders_.push_back(walked);
            int next = openat(folder, part.c_str(), O_RDONLY | O_DIRECTORY);
            close(folder);
            folder = next;
            if (folder < 0) throw std::runtime_error("openat " + part);
        }
        std::string name = path.substr(from);
        int file = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        close(folder);
        if (file < 0) throw std::runtime_error("openat " + name);
        bool whole = write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        struct timespec times[2] = {{1718287200, 0}, {1718287200, 0}};
        whole = futimens(file, times) == 0 && whole;
        close(file);
        if (!whole) throw std::runtime_error("write " + name);
        walked.push_back(name);
        files_.push_back(walked);
    }

  private:
    void remove(const std::vector<std::string>& parts, int flags) {
        int folder = open(base_.c_str(), O_RDONLY | O_DIRECTORY);
        for (size_t i = 0; folder >= 0 && i + 1 < parts.size(); i++) {
            int next = openat(folder, parts[i].c_str(), O_RDONLY | O_DIRECTORY);
            close(folder);
            folder = next;
        }
        if (folder < 0) return;
        unlinkat(folder, parts.back().c_str(), flags);
        close(folder);
    }

    std::string base_;
    std::vector<std::vector<std::string>> folders_;  // in the order made
    std::vector<std::vector<std::string>> files_;
};

// The relative path of a module, length characters long before the default
// extension: folders of 200 characters, then a file name of its own length.
// On DOS: 8.3 folders and names.
std::string module_path(size_t length, char sep) {
    const size_t folder = testing_dos_build() ? 8 : 200;
    const size_t longest_name = testing_dos_build() ? 8 : 252;
    std::string path;
    while (length > longest_name) {
        size_t take = std::min(folder, length - longest_name);
        if (length - take - 1 < 1) take = length - 2;  // leave a name of 1
        path += std::string(take, 'D') + sep;
        length -= take + 1;
    }
    return path + std::string(length, 'M');
}

class NameLimits : public ModuleRun {};

// Names of every length around each buffer, of a missing module and of a
// present one: two tests, which the suite runs side by side.
class NameLengths : public NameLimits, public testing::WithParamInterface<bool> {};

TEST_P(NameLengths, AroundEachBuffer) {
    DeepTree tree(dir);
    const Bytes module = build(example_module());
    const char sep = separator();
    const bool present = GetParam();
    std::vector<std::string> words;
    for (size_t length : name_lengths()) {
        if (!present && runs_here(length, false)) words.push_back(std::string(length, 'N'));
        // A present module's path, the word and ".LM", as the system opens it.
        // Wine and Node's WASI open through the file's whole host path, which
        // must fit in the host's 4096 bytes.
        const size_t most = testing_windows_build() || testing_wasi_build()
                                ? kPathCapacity - dir.size() - 1
                                : path_capacity();
        if (present && length >= 1 && length + 3 < most && runs_here(length, true)) {
            std::string word = module_path(length, sep);
            std::string host = word;
            std::replace(host.begin(), host.end(), sep, '/');
            tree.put(host + ".LM", module);
            words.push_back(word);
        }
    }
    std::vector<std::vector<std::string>> text_runs;
    for (const std::string& word : words) text_runs.push_back({word, "d", "s"});
    const auto [texts, docs] = run_text_and_json(text_runs);
    ASSERT_EQ(texts.size(), words.size());
    ASSERT_EQ(docs.size(), words.size());
    std::vector<std::string> documents;
    for (size_t i = 0; i < words.size(); i++) {
        SCOPED_TRACE("length " + std::to_string(words[i].size()));
        const std::string opened = words[i] + ".LM";
        const RunResult& text = texts[i];
        const RunResult& doc = docs[i];
        if (present) {
            EXPECT_EQ(text.out, kBanner + stamp(opened) + kPayrollReport + kPayrollDirectory +
                                    kPayrollSymbols);
            EXPECT_EQ(text.err, kBanner);
            EXPECT_EQ(text.status, 0);
            EXPECT_EQ(doc.out, payroll_json(json_text(opened), "", 2));
        } else {
            const std::string failure = open_failure(opened) + error_line(19);
            EXPECT_EQ(text.out, kBanner + failure);
            EXPECT_EQ(text.err, kBanner + failure);
            EXPECT_EQ(text.status, 19);
            JsonValue parsed = JsonValue::parse_or_discard(doc.out);
            ASSERT_FALSE(parsed.is_discarded()) << doc.out.substr(0, 2000);
            EXPECT_EQ(parsed["file"], opened);
            EXPECT_EQ(parsed["error"]["message"], json_message(19, opened));
            EXPECT_EQ(parsed["status"], 19);
        }
        // The document run: the text run's status, and of its standard error
        // all but the banner.
        EXPECT_EQ(doc.status, text.status);
        ASSERT_GE(text.err.size(), kBanner.size());
        EXPECT_EQ(doc.err, text.err.substr(kBanner.size()));
        documents.push_back(doc.out);
    }
    EXPECT_EQ(schema_faults("lmreport", documents), "");
}

INSTANTIATE_TEST_SUITE_P(Names, NameLengths, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Present" : "Missing";
                         });

// The tag holds the first kLineTagSize - 1 characters of its word and a
// blank: words one short of it, of it, one beyond and four times it.
TEST_F(NameLimits, TagWordsAroundTheTagsSize) {
    put("PAYROLL.LM", build(example_module()));
    const size_t lengths[] = {kLineTagSize - 2, kLineTagSize - 1, kLineTagSize,
                              kLineTagSize + 1, 4 * kLineTagSize, 4000};
    std::vector<std::vector<std::string>> text_runs;
    std::vector<std::string> tags;
    for (size_t length : lengths) {
        if (testing_dos_build() && length > 100) continue;
        std::string word = "~" + std::string(length - 1, 'T');
        std::string tag = word.substr(0, std::min(length, size_t{kLineTagSize - 1}));
        tags.push_back(tag + std::string(kLineTagSize - tag.size(), ' '));
        text_runs.push_back({"PAYROLL", word});
    }
    const auto [texts, docs] = run_text_and_json(text_runs);
    std::vector<std::string> documents;
    for (size_t i = 0; i < tags.size(); i++) {
        SCOPED_TRACE(text_runs[i][1].size());
        const std::string& tag = tags[i];
        EXPECT_EQ(texts[i].out.substr(0, kBanner.size() + stamp("PAYROLL.LM", tag).size()),
                  kBanner + stamp("PAYROLL.LM", tag));
        EXPECT_NE(texts[i].out.find(tag + "Load Module: PAYROLL\n"), std::string::npos);
        EXPECT_EQ(texts[i].status, 0);
        EXPECT_EQ(docs[i].out, payroll_json("PAYROLL.LM", tag, 0));
        EXPECT_EQ(docs[i].status, 0);
        EXPECT_EQ(docs[i].err, "");
        documents.push_back(docs[i].out);
    }
    EXPECT_EQ(schema_faults("lmreport", documents), "");
}

// Bytes that are not UTF-8 (control bytes, lone continuation bytes, bytes
// that begin no sequence) fill the document's line the most: each takes
// two bytes as the character of its own code point, or six as an escape.
// Names of them at each edge, and a tag of them: whole documents, with the
// text run's status.
TEST_F(NameLimits, NamesThatAreNotUtf8) {
    if (emulated()) GTEST_SKIP() << "Windows and DOS take their words in their own encodings";
    put("PAYROLL.LM", build(example_module()));
    std::string bytes;
    for (int c = 1; c < 0x20; c++) bytes += static_cast<char>(c);
    for (int c = 0x80; c < 0xC0; c++) bytes += static_cast<char>(c);
    for (int c = 0xF8; c <= 0xFF; c++) bytes += static_cast<char>(c);
    auto as_code_points = [](const std::string& word) {
        std::string text;
        for (unsigned char c : word) {
            if (c < 0x80) {
                text += static_cast<char>(c);
            } else {
                text += static_cast<char>(0xC0 | (c >> 6));
                text += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return text;
    };
    std::vector<std::vector<std::string>> text_runs;
    std::vector<std::string> words;
    for (size_t length : {size_t{100}, size_t{kErrorBufferSize / 6}, size_t{kErrorBufferSize / 2},
                          size_t{kErrorBufferSize}, size_t{kErrorBufferSize + kErrorBufferSize / 4},
                          size_t{kPathCapacity - 4}}) {
        std::string word;
        while (word.size() < length) word += bytes.substr(0, length - word.size());
        words.push_back(word);
        text_runs.push_back({word, "d", "s"});
    }
    std::string tag_word = "~" + bytes;
    text_runs.push_back({"PAYROLL", tag_word});
    const auto [texts, docs] = run_text_and_json(text_runs);
    std::vector<std::string> documents;
    for (size_t i = 0; i < texts.size(); i++) {
        SCOPED_TRACE(i);
        JsonValue doc = JsonValue::parse_or_discard(docs[i].out);
        ASSERT_FALSE(doc.is_discarded());
        EXPECT_EQ(docs[i].status, texts[i].status);
        EXPECT_EQ(docs[i].err, texts[i].err.substr(kBanner.size()));
        if (i < words.size()) {
            EXPECT_EQ(texts[i].status, 19);
            EXPECT_EQ(doc["file"], as_code_points(words[i] + ".LM"));
            EXPECT_EQ(doc["file_bytes"], as_code_points(words[i] + ".LM"));
        } else {
            EXPECT_EQ(texts[i].status, 0);
            std::string tag = tag_word.substr(0, kLineTagSize - 1) + " ";
            EXPECT_EQ(doc["line_tag"], as_code_points(tag));
            // Control bytes are ASCII, whose string is its bytes.
            EXPECT_FALSE(doc.contains("line_tag_bytes"));
        }
        documents.push_back(docs[i].out);
    }
    EXPECT_EQ(schema_faults("lmreport", documents), "");
}

// The counts' words: the widest count, 65535, is written whole, tagged and
// untagged.
TEST_F(NameLimits, TheWidestCountIsWrittenWhole) {
    static_assert(CountWords::kMost >= sizeof "65535" - 1, "the widest count");
    Module m;
    m.header.data_segment_size = 65535;
    m.header.init_pointer_count = 65535;
    put("WIDE.LM", build(m));
    for (const std::string tag : {"", "~W        "}) {
        RunResult r = run(tag.empty() ? std::vector<std::string>{"WIDE"}
                                      : std::vector<std::string>{"WIDE", "~W"});
        EXPECT_NE(r.out.find(tag + " - data segment size is 65535 bytes\n"), std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find(tag + " - the data segment has 65535 initialized data pointers\n"),
                  std::string::npos);
        EXPECT_EQ(r.status, 0);
    }
}

// The room standard output is gathered in: the platform's buffer, or on DOS
// what the build found between the program's data and its stack in a whole
// segment (the file DOS_OUTPUT_BUFFER names).
size_t output_buffer_size() {
    if (!testing_dos_build()) return kOutputBufferSize;
    const char* file = getenv("DOS_OUTPUT_BUFFER");
    if (file == nullptr || *file == '\0') return 0;
    FILE* f = fopen(file, "r");
    if (f == nullptr) return 0;
    unsigned long size = 0;
    if (fscanf(f, "%lu", &size) != 1) size = 0;
    fclose(f);
    return size;
}

// The bytes a run wrote, as the system under test writes them: CR LF line
// ends where it makes them.
size_t written_size(const std::string& text) {
    size_t lines = emulated() ? static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) : 0;
    return text.size() + lines;
}

// A module whose output, through the native program with words, is exactly
// size bytes as the system under test writes it: as many code sections as
// it takes, each 10000 bytes long, then lengths of fewer digits where the
// output is too long, up to four bytes a section.
Bytes module_of_output_size(size_t size, const std::vector<std::string>& words,
                            const std::string& dir) {
    auto output_of = [&](size_t sections, size_t shorter) {
        Module m;
        m.sections.assign(sections, CodeSection{"", 0, 10000});
        for (size_t i = 0; i < sections && shorter > 0; i++) {
            size_t take = std::min<size_t>(shorter, 4);
            const uint16_t lengths[] = {10000, 1000, 100, 10, 2};
            m.sections[i].length = lengths[take];
            shorter -= take;
        }
        Bytes bytes = build(m);
        write_file(dir + "/M.LM", bytes);
        RunOptions options;
        options.directory = dir;
        options.host_program = true;
        RunResult r = run_program(native_lmreport_program(), words, options);
        return std::make_pair(written_size(r.out), bytes);
    };
    size_t low = 1, high = 32767;  // the least count whose output reaches size
    while (low < high) {
        size_t middle = (low + high) / 2;
        if (output_of(middle, 0).first >= size)
            high = middle;
        else
            low = middle + 1;
    }
    size_t over = output_of(low, 0).first - size;
    auto made = output_of(low, over);
    EXPECT_EQ(made.first, size) << low << " sections, " << over << " bytes over";
    return made.second;
}

class OutputLimits : public ModuleRun {};

// Reports and documents one byte short of standard output's buffer, filling
// it, one byte beyond and four times it, each written whole: byte for byte
// what the native program writes.
TEST_F(OutputLimits, OutputAroundTheOutputBuffersSize) {
    const size_t buffer = output_buffer_size();
    ASSERT_GT(buffer, 0u) << "the DOS build's output buffer size is not known";
    std::string reference_dir = make_temp_dir();
    struct Case {
        bool json;
        size_t size;
        RunResult native;
    };
    std::vector<Case> cases;
    std::vector<ModuleCase> runs;
    for (bool json : {false, true}) {
        for (size_t size : {buffer - 1, buffer, buffer + 1, 4 * buffer}) {
            SCOPED_TRACE((json ? "--json, " : "text, ") + std::to_string(size));
            std::vector<std::string> words = {"M"};
            if (json) words.insert(words.begin(), "--json");
            Bytes module = module_of_output_size(size, words, reference_dir);
            RunOptions options;
            options.directory = reference_dir;
            options.host_program = true;
            cases.push_back({json, size, run_program(native_lmreport_program(), words, options)});
            runs.push_back({module, words});
        }
    }
    std::vector<RunResult> results = run_modules(runs);
    for (size_t n = 0; n < cases.size(); n++) {
        const Case& c = cases[n];
        const RunResult& r = results[n];
        SCOPED_TRACE((c.json ? "--json, " : "text, ") + std::to_string(c.size));
        EXPECT_EQ(written_size(r.out), c.size);
        EXPECT_EQ(r.out, c.native.out);
        EXPECT_EQ(r.err, c.native.err);
        EXPECT_EQ(r.status, 0);
        if (c.json) {
            EXPECT_EQ(schema_faults("lmreport", r.out), "");
        }
    }
}

}  // namespace
