// The words of the command line that both programs read alike: those that ask
// a program about itself, and --json, which asks for the run as one JSON
// document; and the first words of lmreport's other renderings of a run.
#ifndef COMMON_WORDS_H
#define COMMON_WORDS_H

// Whether word asks for the usage text: --help, -h or /?.
bool is_help_word(const char* word);

// Whether word asks for the program's version: --version.
bool is_version_word(const char* word);

// When the first word after the program is --json, takes it and returns true:
// the words after it are then the words of a plain run, with --json in the
// program's place, since only the words after the first are read. The
// caller's array stays as it was.
bool take_json_word(int* argc, char*** argv);

// The same for any word that asks for a rendering of the run as the first.
bool take_first_word(int* argc, char*** argv, const char* word);

#endif
