// The diskroom run.
#include "diskroom.h"

#include <cinttypes>
#include <cstring>

#include "usage.h"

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

int diskroom_run(int argc, char** argv, const DriveQueries& drives, FILE* out) {
    if (print_usage_if_asked(argc, argv, out)) return kRoomEnough;
    if (argc < 3) return kUsageOrFailure;
    const char* drive_argument = argv[1];
    unsigned drive = drive_number(drive_argument);
    const char* folder =
        drives.names_folder && drives.names_folder(drive_argument) ? drive_argument : nullptr;
    int64_t required = parse_bytes(argv[2]);

    static char directory[kDirectoryCapacity];
    if (!drives.current_directory(drives.context, drive, folder, directory, sizeof directory)) {
        directory[0] = '\0';
        fputs("some error", out);
    }
    if (last_component_has_dot(directory)) return kDotDirectory;

    uint64_t free_bytes = 0;
    if (!drives.free_bytes(drives.context, drive, folder, &free_bytes)) return kUsageOrFailure;
    int64_t room = free_bytes > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX
                                                                 : static_cast<int64_t>(free_bytes);
    fprintf(out, " Total disk space available on drive %s: %" PRId64 " bytes.\n", drive_argument,
            room);
    return room > required ? kRoomEnough : kRoomShort;
}
