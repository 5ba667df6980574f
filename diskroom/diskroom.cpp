// The diskroom run.
#include "diskroom.h"

#include <cstring>

#include "json_writer.h"
#include "usage.h"
#include "words.h"

namespace {

// White space as the bytes argument skips it: the C locale's, and the codes
// 137 to 141 and 160 of the system's original code page.
bool is_skipped_space(unsigned char c) {
    return (c >= 9 && c <= 13) || c == 32 || (c >= 137 && c <= 141) || c == 160;
}

}  // namespace

int64_t parse_bytes(const char* text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (is_skipped_space(*p)) p++;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        p++;
    }
    // The magnitude saturates one above INT64_MAX, which is exactly INT64_MIN's.
    const uint64_t limit = static_cast<uint64_t>(INT64_MAX) + 1;
    uint64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        unsigned digit = *p - '0';
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    if (negative) return magnitude == limit ? INT64_MIN : -static_cast<int64_t>(magnitude);
    return magnitude >= limit ? INT64_MAX : static_cast<int64_t>(magnitude);
}

unsigned drive_number(const char* argument) {
    unsigned char c = static_cast<unsigned char>(argument[0]);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
    return c >= 'A' && c <= 'Z' ? c - 64u : 0u;
}

bool last_component_has_dot(const char* directory) {
    const char* dot = strrchr(directory, '.');
    const char* backslash = strrchr(directory, '\\');
    return dot != nullptr && (backslash == nullptr || dot > backslash);
}

namespace {

// What one check found, for either rendering.
struct RoomCheck {
    const char* drive_argument = nullptr;  // as typed; null when not given
    bool names_folder = false;             // the argument names a folder, not a drive
    int64_t required = 0;
    bool has_required = false;
    bool directory_known = false;     // the current-directory query answered
    const char* directory = "";       // as the dot rule reads it
    const char* directory_path = "";  // as the platform's user types it
    bool free_known = false;          // the free-space query answered
    int64_t free_bytes = 0;
    int status = kUsageOrFailure;
};

// The check itself: the queries in their order, the status of the answers.
RoomCheck check_room(int argc, char** argv, const DriveQueries& drives) {
    RoomCheck check;
    if (argc >= 2) check.drive_argument = argv[1];
    if (argc < 3) return check;
    const char* drive_argument = argv[1];
    unsigned drive = drive_number(drive_argument);
    const char* folder =
        drives.names_folder && drives.names_folder(drive_argument) ? drive_argument : nullptr;
    check.names_folder = folder != nullptr;
    check.required = parse_bytes(argv[2]);
    check.has_required = true;

    static char directory[kDirectoryCapacity];
    static char path[kDirectoryCapacity];
    check.directory_known =
        drives.current_directory(drives.context, drive, folder, directory, path, sizeof directory);
    if (!check.directory_known) directory[0] = path[0] = '\0';
    check.directory = directory;
    check.directory_path = path;
    if (last_component_has_dot(directory)) {
        check.status = kDotDirectory;
        return check;
    }

    uint64_t free_bytes = 0;
    if (!drives.free_bytes(drives.context, drive, folder, &free_bytes)) return check;
    check.free_known = true;
    check.free_bytes = free_bytes > static_cast<uint64_t>(INT64_MAX)
                           ? INT64_MAX
                           : static_cast<int64_t>(free_bytes);
    check.status = check.free_bytes > check.required ? kRoomEnough : kRoomShort;
    return check;
}

// The text the batch files read: "some error" without a line end when the
// current directory was not had, the line when the free space was.
void print_text(const RoomCheck& check, OutputStream* out) {
    if (check.has_required && !check.directory_known) output_print<"some error">(out);
    if (check.free_known)
        output_print<" Total disk space available on drive %s: %lld bytes.\n">(
            out, check.drive_argument, static_cast<long long>(check.free_bytes));
}

// The message of a failing run's error, a short description of its cause;
// null when there is no failure to name. Where the plain run prints "some
// error", the document says which query failed: the current directory's
// alone (the run went on), or both, when the drive or folder is not there.
const char* failure_message(const RoomCheck& check) {
    if (check.has_required && !check.directory_known) {
        if (check.free_known) return "The drive's current directory cannot be had";
        return check.names_folder ? "No such folder" : "No such drive";
    }
    if (check.status == kDotDirectory)
        return "The drive's current directory ends in a component with a dot";
    if (check.status != kUsageOrFailure) return nullptr;
    return check.has_required ? "The drive's free space cannot be had" : "Fewer than two arguments";
}

// The document's members are of two kinds, a text and a number (64 bits,
// the statuses too), each one format whose key is a value: the DOS image
// holds one expansion of each and no writer of 32-bit numbers.
void text_member(JsonDocument& document, const char* key, const char* text) {
    json_member<"\"%s\": %s">(document, key, JsonText{text});
}

void number_member(JsonDocument& document, const char* key, long long number) {
    json_member<"\"%s\": %lld">(document, key, number);
}

// The same check as one JSON object, a key to a line.
void print_json(const RoomCheck& check, OutputStream* out) {
    JsonDocument document;
    document.sink = &out->sink;
    json_open<"{">(document, true);
    text_member(document, "program", "diskroom");
    text_member(document, "version", diskroom_version());
    if (check.drive_argument) text_member(document, "drive", check.drive_argument);
    if (check.has_required) number_member(document, "required_bytes", check.required);
    if (check.directory_known) text_member(document, "current_directory", check.directory_path);
    if (check.free_known) number_member(document, "free_bytes", check.free_bytes);
    if (const char* message = failure_message(check)) {
        json_open<"\"error\": {">(document, false);
        number_member(document, "number", check.status);
        text_member(document, "message", message);
        json_close(document);
    }
    number_member(document, "status", check.status);
    json_close(document);
    format_into<"\n">(document.sink);
}

}  // namespace

int diskroom_run(int argc, char** argv, const DriveQueries& drives, OutputStream* out) {
    bool json = take_json_word(&argc, &argv);
    if (!json && print_usage_if_asked(argc, argv, out)) return kRoomEnough;
    RoomCheck check = check_room(argc, argv, drives);
    if (json) {
        print_json(check, out);
    } else {
        print_text(check, out);
    }
    return check.status;
}
