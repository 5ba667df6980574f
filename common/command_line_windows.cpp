// The command line as wide characters, handed on as UTF-8.
// clang-format off
#include <windows.h>
#include <shellapi.h>  // after windows.h, whose types it uses
// clang-format on

#include "command_line.h"

namespace {

// The words as UTF-8, in fixed room: a command line holds at most 32767 wide
// characters, each at most 3 bytes of UTF-8 (a surrogate pair, two
// characters, makes 4), and at most one word a character.
constexpr unsigned kCommandLineLength = 32768;
char word_text[3 * kCommandLineLength + kCommandLineLength];
char* words[kCommandLineLength + 1];

}  // namespace

void take_utf8_command_line(int* argc, char*** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return;
    unsigned used = 0;
    int n = 0;
    for (; n < count && n < static_cast<int>(kCommandLineLength); n++) {
        int room = static_cast<int>(sizeof word_text - used);
        int length =
            WideCharToMultiByte(CP_UTF8, 0, wide[n], -1, word_text + used, room, nullptr, nullptr);
        if (length <= 0) break;
        words[n] = word_text + used;
        used += static_cast<unsigned>(length);
    }
    LocalFree(wide);
    if (n != count) return;  // not all fit: the C library's words stay
    words[n] = nullptr;
    *argc = n;
    *argv = words;
}
