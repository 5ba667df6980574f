// The words that ask diskroom about itself instead of about a drive.
#ifndef DISKROOM_USAGE_H
#define DISKROOM_USAGE_H

#include "output.h"

// When the only word after the program is --help, -h or /?, writes the usage
// text to out; when it is --version, the program's name and version. Returns
// true when it wrote either.
bool print_usage_if_asked(int argc, char** argv, OutputStream* out);

// The program's version, as --version prints it.
const char* diskroom_version();

#endif
