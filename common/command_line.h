// The words of the command line as the system holds them, for the platforms
// that hand them over in another form than the C library's words, and the
// rest of the start that both programs make alike there.
#ifndef COMMON_COMMAND_LINE_H
#define COMMON_COMMAND_LINE_H

// Which of a program's streams need the console to show UTF-8.
enum class Utf8Console {
    kAnyStream,       // any of them: whenever the process has a console
    kStandardOutput,  // standard output alone: only when it is the console
};

// Windows: prepares the process before its first write. Windows has no signal
// for a closed pipe: a write to it simply fails. The console, when use asks
// for it, shows the program's UTF-8 text while the run lasts and gets its own
// output code page back at the exit, after the program's output streams are
// written out. Then the words are taken as take_utf8_command_line says.
// Returns whether the console now shows UTF-8: false when there is none (for
// kStandardOutput, when standard output is not the console) or its code page
// cannot be set.
bool prepare_windows_process(int* argc, char*** argv, Utf8Console use);

// Windows: replaces the words with the WTF-8 text of the process's wide
// command line (wtf8.h), whose every unit reaches the program as it is: its
// characters as UTF-8, and a lone surrogate, which a Windows name may hold,
// as the three bytes of its code point, so that a name converted back is
// the very name given. The C library's own words are in the ANSI code page,
// with look-alikes for the characters it lacks. The words stay as they were
// when the wide ones cannot be had.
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
