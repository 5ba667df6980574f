// The command line's shared words; see words.h.
#include "words.h"

#include <cstring>

bool is_help_word(const char* word) {
    return strcmp(word, "--help") == 0 || strcmp(word, "-h") == 0 || strcmp(word, "/?") == 0;
}

bool is_version_word(const char* word) {
    return strcmp(word, "--version") == 0;
}

bool take_json_word(int* argc, char*** argv) {
    return take_first_word(argc, argv, "--json");
}

bool take_first_word(int* argc, char*** argv, const char* word) {
    if (*argc < 2 || strcmp((*argv)[1], word) != 0) return false;
    (*argc)--;
    (*argv)++;
    return true;
}
