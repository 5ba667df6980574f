// The programs' split of the wide command line against the system's own,
// CommandLineToArgvW, run under Wine: a table of the lines whose rules are
// easiest to get wrong, then every line of up to seven characters drawn
// from a blank, a tab, a quote, a backslash and a letter, and long random
// lines. Prints each line split otherwise and ends with 1 if there is one.
// clang-format off
#include <windows.h>
#include <shellapi.h>  // after windows.h, whose types it uses
// clang-format on

#include "command_line.h"

#include <cstdio>
#include <cwchar>

namespace {

constexpr unsigned kMost = 512;
int faults = 0;

void show(const wchar_t* text) {
    for (; *text != L'\0'; text++) {
        if (*text >= 0x20 && *text < 0x7F) {
            std::putchar(static_cast<int>(*text));
        } else {
            std::printf("\\x%02X", static_cast<unsigned>(*text));
        }
    }
}

void check(const wchar_t* line) {
    int count = 0;
    LPWSTR* expected = CommandLineToArgvW(line, &count);
    if (expected == nullptr) {
        std::printf("CommandLineToArgvW failed on [");
        show(line);
        std::printf("]\n");
        faults++;
        return;
    }
    WideWords split = {line, true};
    wchar_t word[kMost];
    bool same = true;
    int n = 0;
    for (;; n++) {
        int length = next_wide_word(&split, word);
        if (length < 0) break;
        if (n >= count || std::wcscmp(word, expected[n]) != 0 ||
            static_cast<size_t>(length) != std::wcslen(word))
            same = false;
    }
    if (n != count) same = false;
    if (!same) {
        faults++;
        std::printf("line [");
        show(line);
        std::printf("]: the system's %d words:", count);
        for (int i = 0; i < count; i++) {
            std::printf(" [");
            show(expected[i]);
            std::printf("]");
        }
        std::printf("; ours:");
        WideWords again = {line, true};
        while (next_wide_word(&again, word) >= 0) {
            std::printf(" [");
            show(word);
            std::printf("]");
        }
        std::printf("\n");
    }
    LocalFree(expected);
}

}  // namespace

int main() {
    const wchar_t* table[] = {
        L"prog",
        L"prog a b",
        L"prog  a\t\tb  ",
        L"\"C:\\Program Files\\prog.exe\" a",
        L"\"prog\"a b",
        L"\"prog",
        L"C:\\dir\\prog.exe \"a b\" c",
        L"p a\\b a\\\\b a\\\"b a\\\\\"b\" c",
        L"p \"a\\\\\" b",
        L"p \"\" \"\"\"\" \"\"\"\"\"\" x\"\"y",
        L"p \"a\"\"b\" \"a\"\"\"b\"",
        L"p a\"b c\"d e",
        L"p \\\\\\\"",
        L"p \\\\\\",
        L"p \"",
        L"p \x03A9 \xFF11\xFF12 a\xFF0E"
        L"b",
        L" p a",
        L"\tp a",
    };
    for (const wchar_t* line : table) check(line);

    // Every line of up to seven characters after "p ", of five kinds.
    const wchar_t kinds[] = {L' ', L'\t', L'"', L'\\', L'a'};
    wchar_t line[kMost];
    for (unsigned length = 0; length <= 7; length++) {
        unsigned total = 1;
        for (unsigned i = 0; i < length; i++) total *= 5;
        for (unsigned code = 0; code < total; code++) {
            line[0] = L'p';
            line[1] = L' ';
            unsigned rest = code;
            for (unsigned i = 0; i < length; i++, rest /= 5) line[2 + i] = kinds[rest % 5];
            line[2 + length] = L'\0';
            check(line);
        }
    }
    // The program's name of the same kinds, then a word.
    for (unsigned code = 0; code < 5 * 5 * 5 * 5; code++) {
        unsigned rest = code;
        for (unsigned i = 0; i < 4; i++, rest /= 5) line[i] = kinds[rest % 5];
        std::wcscpy(line + 4, L"x y");
        check(line);
    }
    // Long random lines, the same every run.
    unsigned state = 12345;
    for (unsigned round = 0; round < 20000; round++) {
        unsigned length = 1 + round % 300;
        for (unsigned i = 0; i < length; i++) {
            state = state * 1103515245u + 12345u;
            line[i] = kinds[(state >> 16) % 5];
        }
        line[length] = L'\0';
        check(line);
    }
    if (faults != 0) {
        std::printf("%d lines split otherwise than the system splits them\n", faults);
        return 1;
    }
    std::printf("every line split as the system splits it\n");
    return 0;
}
