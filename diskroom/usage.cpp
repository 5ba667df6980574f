// diskroom's usage text and version; see usage.h.
#include "usage.h"

#include <cstring>

#ifndef DISKROOM_VERSION
#error "the build sets DISKROOM_VERSION from project()"
#endif

namespace {

const char kUsage[] =
    "Usage: diskroom DRIVE BYTES\n"
    "Prints the free bytes of DRIVE and tells the calling script by the exit\n"
    "status whether more than BYTES bytes are free there.\n"
    "  DRIVE  a letter A to Z, either case, names that drive; any other first\n"
    "         character the current one (the manual page says what a drive is\n"
    "         on this system)\n"
    "  BYTES  decimal: leading blanks, an optional sign, digits up to the first\n"
    "         other character\n"
    "  --json  as the first word: the same check, written as one JSON object\n"
    "  --help, -h, /?  prints this text; --version prints the version\n"
    "Exit status:\n"
    "  0  more than BYTES bytes are free\n"
    "  1  the drive's current directory ends in a component with a \".\"\n"
    "  2  BYTES or fewer bytes are free\n"
    "  3  fewer than two arguments, or the drive's free space cannot be had\n"
    "See the manual page diskroom(1).\n";

bool is_help_word(const char* word) {
    return strcmp(word, "--help") == 0 || strcmp(word, "-h") == 0 || strcmp(word, "/?") == 0;
}

}  // namespace

bool print_usage_if_asked(int argc, char** argv, FILE* out) {
    if (argc != 2) return false;
    if (is_help_word(argv[1])) {
        fputs(kUsage, out);
        return true;
    }
    if (strcmp(argv[1], "--version") == 0) {
        fputs("diskroom " DISKROOM_VERSION "\n", out);
        return true;
    }
    return false;
}

const char* diskroom_version() {
    return DISKROOM_VERSION;
}
