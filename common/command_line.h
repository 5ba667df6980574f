// The words of the command line as the system holds them, for the platforms
// that hand them over in another form than the C library's words.
#ifndef COMMON_COMMAND_LINE_H
#define COMMON_COMMAND_LINE_H

// Windows: replaces the words with the UTF-8 text of the process's wide
// command line, whose every character reaches the program as it is; the C
// library's own words are in the ANSI code page, with look-alikes for the
// characters it lacks. A lone surrogate becomes U+FFFD. The words stay as
// they were when the wide ones cannot be had.
void take_utf8_command_line(int* argc, char*** argv);

// Windows' split of a wide command line into words, as the system's own
// splitter makes them. Each call writes the next word, terminated, into out
// (room for what is left of the line and one more character) and returns
// its length, or -1 when no word is left; the first word is the program's
// name, split by its own rule.
struct WideWords {
    const wchar_t* at;  // what is left of the line
    bool first;         // true until the program's name is taken
};
int next_wide_word(WideWords* words, wchar_t* out);

#endif
