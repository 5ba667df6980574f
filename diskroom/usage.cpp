// diskroom's usage text and version; see usage.h.
#include "usage.h"

#include "drives.h"
#include "words.h"

#ifndef DISKROOM_VERSION
#error "the build sets DISKROOM_VERSION from project()"
#endif
#ifndef DISKROOM_MANUAL
#error "the build sets DISKROOM_MANUAL, the document this platform's package ships"
#endif

namespace {

const char kUsageHead[] =
    "Usage: diskroom DRIVE BYTES\n"
    "Prints the free bytes of DRIVE and tells the calling script by the exit\n"
    "status whether more than BYTES bytes are free there.\n";

const char kUsageTail[] =
    "  BYTES  decimal: leading blanks, an optional sign, digits up to the first\n"
    "         other character\n"
    "  --json  as the first word: the same check, written as one JSON object\n"
    "  --help, -h, /?  prints this text; --version prints the version\n"
    "Exit status:\n"
    "  0  more than BYTES bytes are free\n"
    "  1  the drive's current directory ends in a component with a \".\"\n"
    "  2  BYTES or fewer bytes are free\n"
    "  3  fewer than two arguments, or the drive's free space cannot be had\n"
    "See " DISKROOM_MANUAL ".\n";

}  // namespace

bool print_usage_if_asked(int argc, char** argv, OutputStream* out) {
    if (argc != 2) return false;
    if (is_help_word(argv[1])) {
        output_print<"%s%s%s">(out, kUsageHead, kDriveHelp, kUsageTail);
        return true;
    }
    if (is_version_word(argv[1])) {
        output_print<"diskroom " DISKROOM_VERSION "\n">(out);
        return true;
    }
    return false;
}

const char* diskroom_version() {
    return DISKROOM_VERSION;
}
