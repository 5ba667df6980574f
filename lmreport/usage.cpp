// lmreport's usage text and version; see usage.h.
#include "usage.h"

#include "words.h"

#ifndef LMREPORT_VERSION
#error "the build sets LMREPORT_VERSION from project()"
#endif
#ifndef LMREPORT_MANUAL
#error "the build sets LMREPORT_MANUAL, the document this platform's package ships"
#endif

namespace {

// Answers the calls that ask about the program itself and supplies its version to the other
// reports. The texts are joined at build time, so LMREPORT_VERSION and LMREPORT_MANUAL must be
// string literals. The ~TAG lines restate take_line_tag, which copies at most nine characters and
// fills up to ten with blanks, and have to change with it.
const char kUsage[] =
    "Usage: lmreport [--json | --layout | --layout-json] NAME [WORD [WORD]] [~TAG]\n"
    "Prints the report of the load module NAME: its header and its code sections.\n"
    "\".LM\" is added to NAME when its last path component has no \".\".\n"
    "  WORD       one more word, of any content, lists the object module directory;\n"
    "             two list the symbol table as well\n"
    "  ~TAG       puts the word's first nine characters, the ~ among them,\n"
    "             padded with blanks to ten, in front of every report line and\n"
    "             prints counts in fixed width: ~PAYROLL-1 gives \"~PAYROLL- \"\n"
    "             Quote it in a POSIX shell ('~TAG'), where a bare ~ becomes the\n"
    "             home folder, a listing word; in cmd and COMMAND.COM write it bare.\n"
    "  --json     as the first word: the same report as one JSON document\n"
    "  --layout   as the first word: where each part the run read lies, a line\n"
    "             a part with its offset and length in hex and in decimal;\n"
    "             --layout-json: the same as one JSON document\n"
    "  --help, -h, /?  prints this text; --version prints the version\n"
    "Exit status: 0 when the report is complete; otherwise the number of the\n"
    "\"Error NNN ...\" line: 9-11 the header, 18 no NAME, 19 NAME cannot be opened,\n"
    "20 the report cannot be written, 37-38 the code sections, 109-111 the\n"
    "directory, 209-216 and 225-227 the symbol table.\n" LMREPORT_MANUAL
    " explains every line of the report and every status.\n";

}  // namespace

// Null means that the words ask for a normal run. lmreport_run asks only after --json and the
// layout words have been ruled out.
const char* usage_answer(int argc, char** argv) {
    // Help and version words count only when they stand alone; with a further word after it,
    // --help is taken as the NAME to open.
    if (argc != 2) return nullptr;
    if (is_help_word(argv[1])) return kUsage;
    // Ends in a newline because lmreport_run writes the answer as it is.
    if (is_version_word(argv[1])) return "lmreport " LMREPORT_VERSION "\n";
    return nullptr;
}

// The bare version, without name or newline, for the JSON and layout reports to place in their own
// output.
const char* lmreport_version() {
    return LMREPORT_VERSION;
}
