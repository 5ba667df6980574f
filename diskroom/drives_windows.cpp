// The Windows drive queries: a letter is the drive of that letter, drive 0 the
// current drive; the current directory is the system's own for each drive.
#include <windows.h>

#include <cstring>

#include "drives.h"

namespace {

// Puts a full path ("C:\DIR\SUB", or "\\server\share\DIR") into text without
// its drive or share, without the leading backslash and without a trailing
// one (which some systems add to a drive's current directory).
bool put_directory_text(const char* path, char* text, unsigned capacity) {
    if (path[0] == '\\' && path[1] == '\\') {
        // \\server\share\rest: skip the server and the share.
        const char* p = path + 2;
        for (int part = 0; part < 2 && *p != '\0'; part++) {
            while (*p != '\0' && *p != '\\') p++;
            if (*p == '\\') p++;
        }
        path = p;
    } else if (path[0] != '\0' && path[1] == ':') {
        path += 2;
    }
    while (*path == '\\') path++;
    size_t length = strlen(path);
    while (length > 0 && path[length - 1] == '\\') length--;
    if (length >= capacity) return false;
    memcpy(text, path, length);
    text[length] = '\0';
    return true;
}

// Puts a full path into path as the user types it: a trailing backslash
// only at a drive's root, as in "C:\" and "C:\TOOLS".
bool put_user_path(const char* full, char* path, unsigned capacity) {
    size_t length = strlen(full);
    while (length > 0 && full[length - 1] == '\\' && !(length == 3 && full[1] == ':')) length--;
    if (length >= capacity) return false;
    memcpy(path, full, length);
    path[length] = '\0';
    return true;
}

bool drive_exists(unsigned drive) {
    char root[4] = {static_cast<char>('A' + drive - 1), ':', '\\', '\0'};
    return GetDriveTypeA(root) != DRIVE_NO_ROOT_DIR;
}

bool current_directory(const void*, unsigned drive, const char*, char* text, char* user_path,
                       unsigned capacity) {
    char path[kDirectoryCapacity];
    DWORD length;
    if (drive == 0) {
        length = GetCurrentDirectoryA(sizeof path, path);
    } else {
        if (!drive_exists(drive)) return false;
        // "X:" alone names the drive's own current directory.
        char relative[3] = {static_cast<char>('A' + drive - 1), ':', '\0'};
        length = GetFullPathNameA(relative, sizeof path, path, nullptr);
    }
    if (length == 0 || length >= sizeof path) return false;
    return put_directory_text(path, text, capacity) && put_user_path(path, user_path, capacity);
}

bool free_bytes(const void*, unsigned drive, const char*, uint64_t* bytes) {
    char root[4] = {static_cast<char>('A' + drive - 1), ':', '\\', '\0'};
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExA(drive == 0 ? nullptr : root, &available, nullptr, nullptr))
        return false;
    *bytes = available.QuadPart;
    return true;
}

}  // namespace

// Windows has no signal for a closed pipe: a write to it simply fails.
void platform_prepare_process() {}

const char kDriveHelp[] =
    "  DRIVE  a letter A to Z, either case, names that drive, with its own\n"
    "         current directory; any other first character the current drive\n";

DriveQueries platform_drive_queries(const char*) {
    return DriveQueries{nullptr, current_directory, free_bytes, nullptr};
}
