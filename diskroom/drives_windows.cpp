// The Windows drive queries: a letter is the drive of that letter, drive 0 the
// current drive; the current directory is the system's own for each drive.
// The command line and the current directory come from the system as wide
// characters and are handed on as WTF-8 (UTF-8, and lone surrogates as
// their code points' bytes: wtf8.h): the ANSI forms of the same calls would
// give a look-alike for every character the code page lacks (an "O" for an
// omega, a "." for a fullwidth full stop, "12" for fullwidth digits).
#include <windows.h>

#include <cstring>

#include "command_line.h"
#include "drives.h"
#include "drives_letters.h"
#include "output.h"
#include "wtf8.h"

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

wchar_t letter_of(unsigned drive) {
    return static_cast<wchar_t>(L'A' + drive - 1);
}

bool drive_exists(unsigned drive) {
    wchar_t root[4] = {letter_of(drive), L':', L'\\', L'\0'};
    return GetDriveTypeW(root) != DRIVE_NO_ROOT_DIR;
}

}  // namespace

bool letter_current_directory(const void*, unsigned drive, const char*, char* text, char* user_path,
                              unsigned capacity) {
    wchar_t path[kDirectoryCapacity];
    DWORD length;
    if (drive == 0) {
        length = GetCurrentDirectoryW(kDirectoryCapacity, path);
    } else {
        if (!drive_exists(drive)) return false;
        // "X:" alone names the drive's own current directory.
        wchar_t relative[3] = {letter_of(drive), L':', L'\0'};
        length = GetFullPathNameW(relative, kDirectoryCapacity, path, nullptr);
    }
    if (length == 0 || length >= kDirectoryCapacity) return false;
    char wtf8[3 * kDirectoryCapacity];
    return wtf8_of_units(path, wtf8, sizeof wtf8) >= 0 &&
           put_directory_text(wtf8, text, capacity) && put_user_path(wtf8, user_path, capacity);
}

bool letter_free_bytes(const void*, unsigned drive, const char*, uint64_t* bytes) {
    wchar_t root[4] = {letter_of(drive), L':', L'\\', L'\0'};
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExW(drive == 0 ? nullptr : root, &available, nullptr, nullptr))
        return false;
    *bytes = available.QuadPart;
    return true;
}

// The words come as wide characters and are replaced by their WTF-8 text;
// the C library's own words would be in the ANSI code page. The line shows
// the drive argument as UTF-8 on standard output, which the stream writes
// with the system's own calls, bytes as they are: a file or a pipe gets CR LF,
// as Windows text files have; a console that shows UTF-8 gets bare line
// feeds, at each of which it begins a new line.
const OutputSystem* platform_prepare_process(int* argc, char*** argv) {
    if (!prepare_windows_process(argc, argv, Utf8Console::kStandardOutput)) return output_system();
    static OutputSystem console;
    console = {false, output_system()->write, output_system()->close};
    return &console;
}
