// The command line as wide characters, split into words and handed on as
// WTF-8 (UTF-8, lone surrogates too), and the console's code page for the
// run. The split is this file's
// own, by the system's rules (those of CommandLineToArgvW), so that neither
// program loads shell32, which brings the windowing libraries with it and
// more than halves the start of a short run.
#include <windows.h>

#include <cstdlib>

#include "command_line.h"
#include "wtf8.h"

namespace {

UINT console_code_page = 0;  // the console's output code page before the run, or 0

// At the exit, after main has returned: both programs have written out and
// closed their output streams by then, while the console still read UTF-8.
void restore_console_code_page() {
    SetConsoleOutputCP(console_code_page);
}

bool console_in_utf8(Utf8Console use) {
    DWORD mode = 0;
    if (use == Utf8Console::kStandardOutput &&
        !GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode))
        return false;
    UINT page = GetConsoleOutputCP();
    if (page == 0) return false;
    if (page == CP_UTF8) return true;
    if (!SetConsoleOutputCP(CP_UTF8)) return false;
    console_code_page = page;
    atexit(restore_console_code_page);
    return true;
}

// The words as WTF-8, in fixed room: a command line holds at most 32767 wide
// characters, each at most 3 bytes of WTF-8 (a surrogate pair, two
// characters, makes 4), and at most one word a character.
constexpr unsigned kCommandLineLength = 32768;
char word_text[3 * kCommandLineLength + kCommandLineLength];
char* words[kCommandLineLength + 1];
wchar_t wide_word[kCommandLineLength];

bool is_blank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

}  // namespace

int next_wide_word(WideWords* split, wchar_t* out) {
    const wchar_t* at = split->at;
    int n = 0;
    if (split->first) {
        // The program's name: to the next quote when it begins with one,
        // else to the first blank; a backslash is a character like any.
        split->first = false;
        if (*at == L'"') {
            for (at++; *at != L'\0' && *at != L'"'; at++) out[n++] = *at;
            if (*at == L'"') at++;
        } else {
            for (; *at != L'\0' && !is_blank(*at); at++) out[n++] = *at;
        }
        out[n] = L'\0';
        split->at = at;
        return n;
    }
    while (is_blank(*at)) at++;
    if (*at == L'\0') {
        split->at = at;
        return -1;
    }
    // Blanks end a word outside quotes. 2n backslashes and a quote are n
    // backslashes and the quote as a delimiter, 2n+1 backslashes and a
    // quote are n backslashes and the quote itself; other backslashes are
    // themselves. Within quotes, two quotes are one quote that also ends
    // the quoted part.
    bool quoted = false;
    while (*at != L'\0' && (quoted || !is_blank(*at))) {
        if (*at == L'\\') {
            unsigned backslashes = 0;
            for (; *at == L'\\'; at++) backslashes++;
            if (*at != L'"') {
                for (; backslashes > 0; backslashes--) out[n++] = L'\\';
                continue;
            }
            for (unsigned half = backslashes / 2; half > 0; half--) out[n++] = L'\\';
            if (backslashes % 2 != 0) {
                out[n++] = L'"';
                at++;
            }
        } else if (*at == L'"') {
            if (quoted && at[1] == L'"') {
                out[n++] = L'"';
                at += 2;
                quoted = false;
            } else {
                quoted = !quoted;
                at++;
            }
        } else {
            out[n++] = *at++;
        }
    }
    out[n] = L'\0';
    split->at = at;
    return n;
}

void take_utf8_command_line(int* argc, char*** argv) {
    const wchar_t* line = GetCommandLineW();
    // An empty line names no program; the C library's words stay.
    if (line == nullptr || *line == L'\0') return;
    WideWords split = {line, true};
    unsigned used = 0;
    int n = 0;
    for (; n < static_cast<int>(kCommandLineLength); n++) {
        if (next_wide_word(&split, wide_word) < 0) break;
        int length = wtf8_of_units(wide_word, word_text + used, sizeof word_text - used);
        if (length < 0) return;  // not all fit: the C library's words stay
        words[n] = word_text + used;
        used += static_cast<unsigned>(length) + 1;
    }
    if (next_wide_word(&split, wide_word) >= 0) return;
    words[n] = nullptr;
    *argc = n;
    *argv = words;
}

bool prepare_windows_process(int* argc, char*** argv, Utf8Console use) {
    bool utf8 = console_in_utf8(use);
    take_utf8_command_line(argc, argv);
    return utf8;
}
