// The words that ask lmreport about itself instead of for a report.
#ifndef LMREPORT_USAGE_H
#define LMREPORT_USAGE_H

// When the only word after the program is --help, -h or /?, prints the usage
// text on the report channel; when it is --version, the program's name and
// version. Returns true when it printed either, false when the words ask for
// a report.
bool print_usage_if_asked(int argc, char** argv);

// The program's version, as --version prints it.
const char* lmreport_version();

#endif
