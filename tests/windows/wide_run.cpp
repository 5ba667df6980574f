// Runs a program with a wide command line that no Unix word can give it: Wine
// turns a word's bytes that are not UTF-8 into U+FFFD, so a lone surrogate,
// which a Windows name may hold, reaches a program only from a Windows
// process. Each word after PROGRAM may spell a code unit as \uXXXX (four hex
// digits); the words are quoted by the rules the system splits them by, the
// program inherits the standard handles, and its exit status is this one's.
//   wide_run.exe PROGRAM [WORD...]
// A PROGRAM given as a Unix path (/...) is run as the same file on Wine's
// drive Z:, which holds the Unix root.
// clang-format off
#include <windows.h>
#include <shellapi.h>  // after windows.h, whose types it uses
// clang-format on

#include <cwchar>
#include <string>

namespace {

int hex_digit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// The word with each \uXXXX as its unit.
std::wstring units_of(const wchar_t* word) {
    std::wstring units;
    for (const wchar_t* p = word; *p != L'\0'; p++) {
        if (p[0] == L'\\' && p[1] == L'u') {
            int value = 0;
            int i = 0;
            for (; i < 4 && hex_digit(p[2 + i]) >= 0; i++) value = value * 16 + hex_digit(p[2 + i]);
            if (i == 4) {
                units += static_cast<wchar_t>(value);
                p += 5;
                continue;
            }
        }
        units += *p;
    }
    return units;
}

// The word as the system's splitter gives it back: in quotes when it is
// empty or holds a blank, a tab or a quote, each quote and the backslashes
// before it escaped.
void append_quoted(std::wstring& line, const std::wstring& word) {
    if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) {
        line += word;
        return;
    }
    line += L'"';
    unsigned backslashes = 0;
    for (wchar_t c : word) {
        if (c == L'\\') {
            backslashes++;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr || count < 2) {
        fputws(L"usage: wide_run.exe PROGRAM [WORD...]\n", stderr);
        return 125;
    }
    std::wstring program = words[1];
    if (program[0] == L'/') {
        for (wchar_t& c : program)
            if (c == L'/') c = L'\\';
        program = L"Z:" + program;
    }
    std::wstring line;
    append_quoted(line, program);
    for (int i = 2; i < count; i++) {
        line += L' ';
        append_quoted(line, units_of(words[i]));
    }
    STARTUPINFOW start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &start, &process)) {
        fwprintf(stderr, L"wide_run.exe: cannot start %ls (error %lu)\n", program.c_str(),
                 GetLastError());
        return 126;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 125;
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
