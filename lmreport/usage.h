// The words that ask lmreport about itself instead of for a report.
#ifndef LMREPORT_USAGE_H
#define LMREPORT_USAGE_H

// When the only word after the program is --help, -h or /?, the usage text;
// when it is --version, the program's name and version, a line; else null:
// the words ask for a report.
const char* usage_answer(int argc, char** argv);

// The program's version, as --version prints it.
const char* lmreport_version();

#endif
