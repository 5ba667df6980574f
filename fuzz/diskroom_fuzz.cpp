// The diskroom fuzz target: the input's words as the command line, over a
// fake pair of drive queries whose answers the input gives. The text run is
// the words less a leading "--json", the document run "--json" and the same
// words; both must end with a status from 0 to 3, the same one, and the
// document must be one valid JSON object with that status, whose figures
// are the line's and give the status, the required bytes parsed as strtoll
// parses them after the blanks of the original code page, and the drive
// asked the one its first byte names. Each word lies in a heap block of
// exactly its bytes and its 0, so that a read beyond it is caught.
//
// Input layout:
//   byte 0      bits 0-2: the number of words (0 to 7); bit 3: the current
//               directory query fails; bit 4: the free-space query fails
//   bytes 1-8   the free bytes, little-endian (bytes past the input's end 0)
//   then        the words, each ended by a 0 byte; the input's end ends the
//               last word and leaves out the words not yet begun
//   then        the current directory's text, up to a 0 byte or the end
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "diskroom.h"
#include "diskroom_in_process.h"
#include "fuzz_target.h"
#include "json_value.h"

namespace {

constexpr unsigned kWordCountMask = 0x07;
constexpr unsigned kDirectoryFails = 0x08;
constexpr unsigned kFreeFails = 0x10;

struct FakeDrives {
    bool directory_works;
    bool free_works;
    uint64_t free;
    std::string directory;
    std::vector<unsigned> drives;  // the drive of each query
};

bool fake_names_folder(const char* argument) {
    return strchr(argument, '/') != nullptr;
}

// The path a user types is the dot rule's text behind a drive, as on DOS.
bool fake_directory(const void* context, unsigned drive, const char*, char* text, char* path,
                    unsigned capacity) {
    auto* fake = const_cast<FakeDrives*>(static_cast<const FakeDrives*>(context));
    fake->drives.push_back(drive);
    if (!fake->directory_works) return false;
    snprintf(text, capacity, "%s", fake->directory.c_str());
    snprintf(path, capacity, "F:\\%s", text);
    return true;
}

bool fake_free(const void* context, unsigned drive, const char*, uint64_t* bytes) {
    auto* fake = const_cast<FakeDrives*>(static_cast<const FakeDrives*>(context));
    fake->drives.push_back(drive);
    *bytes = fake->free;
    return fake->free_works;
}

using Run = Outcome;

Run run(FakeDrives& fake, std::vector<char*> argv) {
    fake.drives.clear();
    int argc = static_cast<int>(argv.size());
    argv.push_back(nullptr);
    return run_in_process(argc, argv.data(),
                          DriveQueries{fake_names_folder, fake_directory, fake_free, &fake});
}

[[noreturn]] void fail(const char* what, const Run& run) {
    fprintf(stderr, "diskroom: %s\nstatus %d, output:\n%s\n", what, run.status, run.out.c_str());
    abort();
}

JsonValue document(const Run& run) {
    JsonValue doc = JsonValue::parse_or_discard(run.out);
    if (doc.is_discarded() || !doc.is_object()) fail("--json wrote no valid JSON object", run);
    if (doc["program"] != "diskroom" || doc["status"] != run.status)
        fail("the document's program or status is wrong", run);
    return doc;
}

bool is(const char* word, const char* text) {
    return strcmp(word, text) == 0;
}

// The bytes word as strtoll reads it, after the blanks that diskroom skips
// beyond the C locale's.
int64_t required_bytes(const char* word) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(word);
    while ((*p >= 9 && *p <= 13) || *p == 32 || (*p >= 137 && *p <= 141) || *p == 160) p++;
    return strtoll(reinterpret_cast<const char*>(p), nullptr, 10);
}

unsigned drive_of(const char* word) {
    char c = word[0];
    if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a' + 1);
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A' + 1);
    return 0;
}

// The figures of a check that asked the drive: the document's against the
// fake's answers, the text's and the status.
void check_figures(const FakeDrives& fake, const std::vector<char*>& words, const Run& plain,
                   const JsonValue& doc) {
    unsigned drive = drive_of(words[0]);
    for (unsigned asked : fake.drives)
        if (asked != drive) fail("the drive asked is not the one the word names", plain);
    if (doc["required_bytes"] != required_bytes(words[1]))
        fail("the required bytes are not those the word gives", plain);
    // The directory as the query wrote it, within diskroom's buffer; in the
    // document as written when it is ASCII (other bytes are re-encoded).
    std::string directory = fake.directory.substr(0, kDirectoryCapacity - 1);
    bool ascii = true;
    for (unsigned char c : directory) ascii = ascii && c < 0x80;
    std::string path = ("F:\\" + directory).substr(0, kDirectoryCapacity - 1);
    if (fake.directory_works && ascii && doc["current_directory"] != path)
        fail("the current directory is not the query's", plain);
    std::string text = fake.directory_works ? "" : "some error";
    int status = 3;
    const char* dot = strrchr(directory.c_str(), '.');
    const char* backslash = strrchr(directory.c_str(), '\\');
    bool dotted =
        fake.directory_works && dot != nullptr && (backslash == nullptr || dot > backslash);
    if (dotted) {
        status = 1;
    } else if (fake.free_works) {
        int64_t free_bytes = fake.free > static_cast<uint64_t>(INT64_MAX)
                                 ? INT64_MAX
                                 : static_cast<int64_t>(fake.free);
        if (doc["free_bytes"] != free_bytes) fail("the free bytes are not the query's", plain);
        char line[64];
        snprintf(line, sizeof line, ": %" PRId64 " bytes.\n", free_bytes);
        text += std::string(" Total disk space available on drive ") + words[0] + line;
        status = free_bytes > required_bytes(words[1]) ? 0 : 2;
    }
    if (plain.status != status) fail("the status is not what the answers give", plain);
    if (doc.contains("free_bytes") != (status == 0 || status == 2))
        fail("free bytes in the document of a check that had none, or none where it had", plain);
    if (plain.out != text) fail("the line is not what the answers give", plain);
}

}  // namespace

void fuzz_input(const uint8_t* data, size_t size) {
    FakeDrives fake{true, true, 0, "", {}};
    unsigned flags = size > 0 ? data[0] : 0;
    fake.directory_works = (flags & kDirectoryFails) == 0;
    fake.free_works = (flags & kFreeFails) == 0;
    for (size_t i = 0; i < 8 && 1 + i < size; i++)
        fake.free |= static_cast<uint64_t>(data[1 + i]) << (8 * i);
    size_t at = 9;
    std::vector<std::vector<char>> words;
    for (unsigned n = flags & kWordCountMask; n > 0 && at < size; n--) {
        const uint8_t* end = static_cast<const uint8_t*>(memchr(data + at, 0, size - at));
        size_t length = end != nullptr ? static_cast<size_t>(end - (data + at)) : size - at;
        words.emplace_back(length + 1);
        memcpy(words.back().data(), data + at, length);
        words.back()[length] = '\0';
        at += length + 1;
    }
    if (at < size) {
        const char* text = reinterpret_cast<const char*>(data + at);
        fake.directory.assign(text, strnlen(text, size - at));
    }
    if (!words.empty() && is(words[0].data(), "--json")) words.erase(words.begin());

    char program[] = "diskroom";
    char json[] = "--json";
    std::vector<char*> text = {program};
    for (auto& word : words) text.push_back(word.data());
    std::vector<char*> json_words = text;
    json_words.insert(json_words.begin() + 1, json);
    Run plain = run(fake, text);
    Run doc_run = run(fake, json_words);
    for (const Run* r : {&plain, &doc_run})
        if (r->status < 0 || r->status > 3) fail("a status beyond 0 to 3", *r);
    JsonValue doc = document(doc_run);

    std::vector<char*> given(text.begin() + 1, text.end());
    if (!given.empty() && is(given[0], "--json")) {
        document(plain);  // a second --json: the text run is a document run too
        return;
    }
    if (given.size() == 1 && (is(given[0], "--help") || is(given[0], "-h") || is(given[0], "/?") ||
                              is(given[0], "--version"))) {
        if (plain.status != 0 ||
            (plain.out.rfind("Usage: diskroom ", 0) != 0 && plain.out.rfind("diskroom ", 0) != 0))
            fail("a help or version word was not answered", plain);
        return;
    }
    if (doc_run.status != plain.status) fail("--json ended otherwise than the text run", doc_run);
    if (given.size() < 2) {
        if (plain.status != 3 || !plain.out.empty() || !fake.drives.empty())
            fail("too few words did not end with 3 and nothing asked", plain);
        return;
    }
    check_figures(fake, given, plain, doc);
}
