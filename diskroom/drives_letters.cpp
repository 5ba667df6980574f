// What Windows and DOS, whose drives are letters, share of their drive
// queries; see drives_letters.h.
#include "drives_letters.h"

#include "drives.h"

const char kDriveHelp[] =
    "  DRIVE  a letter A to Z, either case, names that drive, with its own\n"
    "         current directory; any other first character the current drive\n";

DriveQueries platform_drive_queries(const char*) {
    return DriveQueries{nullptr, letter_current_directory, letter_free_bytes, nullptr};
}
