// The POSIX drive queries. Drive 0 is the file system of the working
// directory; a letter names the folder <drive_root>/<letter in lower case>,
// the convention under which Linux systems expose drive letters; and an
// argument with a "/" names a folder, whose path is its directory.
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstring>

#include "drives.h"
#include "output.h"

namespace {

// The folder of a lettered drive, resolved, or false when there is none.
bool drive_folder(const char* drive_root, unsigned drive, char (&folder)[PATH_MAX]) {
    // <drive_root>/<letter>
    char path[PATH_MAX];
    size_t length = strlen(drive_root);
    if (length + 3 > sizeof path) return false;
    memcpy(path, drive_root, length);
    path[length] = '/';
    path[length + 1] = static_cast<char>('a' + drive - 1);
    path[length + 2] = '\0';
    struct stat status;
    if (stat(path, &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    return realpath(path, folder) != nullptr;
}

// Puts path (absolute, "/"-separated) into text without its leading
// separators and with "\" between components. A "\" that a name holds
// becomes "/", which no name can hold, so that it ends no component.
bool put_directory_text(const char* path, char* text, unsigned capacity) {
    while (*path == '/') path++;
    size_t length = strlen(path);
    if (length >= capacity) return false;
    for (size_t i = 0; i <= length; i++) {
        char c = path[i];
        text[i] = c == '/' ? '\\' : c == '\\' ? '/' : c;
    }
    return true;
}

bool names_folder(const char* argument) {
    return strchr(argument, '/') != nullptr;
}

// Puts the absolute path of a directory into path as it stands and into
// text in the dot rule's form, that of the part below the first length bytes.
bool put_directory(const char* absolute, size_t length, char* text, char* path, unsigned capacity) {
    size_t whole = strlen(absolute);
    if (whole >= capacity) return false;
    memcpy(path, absolute, whole + 1);
    return put_directory_text(absolute + length, text, capacity);
}

bool current_directory(const void* context, unsigned drive, const char* folder_argument, char* text,
                       char* path, unsigned capacity) {
    char working[PATH_MAX];
    if (folder_argument != nullptr) {
        struct stat status;
        if (stat(folder_argument, &status) != 0 || !S_ISDIR(status.st_mode) ||
            realpath(folder_argument, working) == nullptr)
            return false;
        return put_directory(working, 0, text, path, capacity);
    }
    if (drive == 0) {
        if (getcwd(working, sizeof working) == nullptr) return false;
        return put_directory(working, 0, text, path, capacity);
    }
    // A lettered drive's current directory is the working directory only when
    // that lies inside the drive's folder; otherwise, and when the working
    // directory cannot be had (deleted, say), it is the drive's root.
    char folder[PATH_MAX];
    if (!drive_folder(static_cast<const char*>(context), drive, folder)) return false;
    size_t length = strlen(folder);
    bool inside = getcwd(working, sizeof working) != nullptr &&
                  strncmp(working, folder, length) == 0 &&
                  (working[length] == '\0' || working[length] == '/' || length == 1);
    return inside ? put_directory(working, length, text, path, capacity)
                  : put_directory(folder, length, text, path, capacity);
}

bool free_bytes(const void* context, unsigned drive, const char* folder_argument, uint64_t* bytes) {
    char folder[PATH_MAX] = ".";
    if (folder_argument == nullptr && drive != 0 &&
        !drive_folder(static_cast<const char*>(context), drive, folder))
        return false;
    struct stat kind;
    if (folder_argument != nullptr && (stat(folder_argument, &kind) != 0 || !S_ISDIR(kind.st_mode)))
        return false;
    struct statvfs status;
    if (statvfs(folder_argument != nullptr ? folder_argument : folder, &status) != 0) return false;
    uint64_t blocks = status.f_bavail;
    uint64_t block_size = status.f_frsize;
    *bytes = block_size != 0 && blocks > UINT64_MAX / block_size ? UINT64_MAX : blocks * block_size;
    return true;
}

}  // namespace

const OutputSystem* platform_prepare_process(int*, char***) {
    signal(SIGPIPE, SIG_IGN);
    return output_system();
}

const char kDriveHelp[] =
    "  DRIVE  a letter A to Z, either case, names that drive's folder, " DISKROOM_DRIVE_ROOT
    "/c\n"
    "         for C; an argument with a \"/\" names that folder, as ./build and\n"
    "         /srv/backup do (build alone is drive B); any other first character\n"
    "         the file system of the working directory\n";

DriveQueries platform_drive_queries(const char* drive_root) {
    return DriveQueries{names_folder, current_directory, free_bytes, drive_root};
}
