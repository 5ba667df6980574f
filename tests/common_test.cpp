// The library both programs share: the text of JSON strings, the words of
// the command line and the WTF-8 that carries Windows' wide units.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "json_text.h"
#include "words.h"
#include "wtf8.h"

namespace {

std::string form_of(unsigned char c) {
    char form[kJsonByteRoom];
    unsigned length = json_escape_byte(c, form);
    EXPECT_LE(length, kJsonByteRoom);
    return std::string(form, length);
}

TEST(JsonText, EachByteTakesItsForm) {
    struct Case {
        unsigned char byte;
        const char* form;
    };
    const Case cases[] = {
        {'A', "A"},         {' ', " "},         {'~', "~"},         {0x7F, "\x7F"},
        {'"', "\\\""},      {'\\', "\\\\"},     {'/', "/"},         {'\n', "\\n"},
        {'\r', "\\r"},      {'\t', "\\t"},      {0x00, "\\u0000"},  {0x08, "\\u0008"},
        {0x0B, "\\u000b"},  {0x0C, "\\u000c"},  {0x10, "\\u0010"},  {0x1F, "\\u001f"},
        {0x80, "\xC2\x80"}, {0xBF, "\xC2\xBF"}, {0xC0, "\xC3\x80"}, {0xE9, "\xC3\xA9"},
        {0xFF, "\xC3\xBF"},
    };
    for (const Case& c : cases) EXPECT_EQ(form_of(c.byte), c.form) << unsigned{c.byte};
}

// A text's forms are its bytes' forms one after another, wherever in the
// text a byte that needs an escape stands, whatever the bytes around it, in
// texts of every length up to four eight-byte words.
TEST(JsonText, ATextTakesTheFormsOfItsBytes) {
    const unsigned char specials[] = {0x00, 0x1F, 0x20, '"', '\\', 0x7F, 0x80, 0xFF, '!', '[', ']'};
    for (unsigned length = 0; length <= 33; length++) {
        for (unsigned at = 0; at < length; at++) {
            for (unsigned char special : specials) {
                std::string text(length, 'a');
                text[at] = static_cast<char>(special);
                std::string want;
                for (unsigned char c : text) want += form_of(c);
                std::vector<char> to(kJsonByteRoom * length + 1);
                unsigned n = json_escape_bytes(reinterpret_cast<const unsigned char*>(text.data()),
                                               length, to.data());
                EXPECT_EQ(std::string(to.data(), n), want)
                    << length << " " << at << " " << +special;
            }
        }
    }
}

// The plain test goes a word or sixteen bytes at a time, the last piece
// overlapping the ones before: at every length up to past two pieces, one
// special byte at any place makes the text not plain, as a byte-wise test
// says; around it the text is plain.
TEST(JsonText, APlainTextIsOneWithoutASpecialByteAnywhere) {
    const unsigned char specials[] = {0x00, 0x01, 0x1F, '"', '\\', 0x80, 0xC3, 0xFF};
    const unsigned char plains[] = {0x20, 'A', '~', 0x7F, '/'};
    unsigned char text[40];
    for (unsigned length = 0; length <= sizeof text; length++) {
        for (unsigned char plain : plains) {
            memset(text, plain, sizeof text);
            EXPECT_TRUE(json_plain(text, length)) << length << " " << int{plain};
            for (unsigned at = 0; at < length; at++) {
                for (unsigned char special : specials) {
                    text[at] = special;
                    EXPECT_FALSE(json_plain(text, length)) << length << " " << at;
                    text[at] = plain;
                }
            }
            // A special byte past the length does not count.
            if (length < sizeof text) {
                text[length] = '"';
                EXPECT_TRUE(json_plain(text, length)) << length;
            }
        }
    }
}

TEST(JsonText, Utf8SequencesAreThoseOfValidCodePoints) {
    struct Case {
        const char* bytes;
        unsigned length;
    };
    const Case cases[] = {
        {"\xC3\xA9", 2},                           // U+00E9
        {"\xC2\x80", 2},                           // U+0080, the least of two bytes
        {"\xC1\xBF", 0},                           // overlong
        {"\xC3\x41", 0},                           // cut short
        {"\xE0\xA0\x80", 3},                       // U+0800
        {"\xE0\x9F\xBF", 0},                       // overlong
        {"\xED\x9F\xBF", 3},                       // U+D7FF
        {"\xED\xA0\x80", 0},                       // a surrogate
        {"\xEF\xBF\xBF", 3},                       // U+FFFF
        {"\xF0\x90\x80\x80", 4},                   // U+10000
        {"\xF0\x8F\xBF\xBF", 0},                   // overlong
        {"\xF4\x8F\xBF\xBF", 4},                   // U+10FFFF
        {"\xF4\x90\x80\x80", 0},                   // above U+10FFFF
        {"\xF5\x80\x80\x80", 0}, {"\x80\x80", 0},  // a continuation byte first
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8_sequence(reinterpret_cast<const unsigned char*>(c.bytes)), c.length)
            << c.bytes;
}

// A text's string is its bytes exactly where the text is valid UTF-8.
TEST(JsonText, TextKeepsValidUtf8AndEscapesTheRest) {
    struct Case {
        const char* text;
        const char* inside;
        bool utf8;
    };
    const Case cases[] = {
        {"", "", true},
        {"C:\\TOOLS", "C:\\\\TOOLS", true},
        {"say \"hi\"\n", "say \\\"hi\\\"\\n", true},
        {"caf\xC3\xA9", "caf\xC3\xA9", true},                 // UTF-8 as it stands
        {"caf\xE9", "caf\xC3\xA9", false},                    // a lone byte as its code point
        {"caf\xC3", "caf\xC3\x83", false},                    // a sequence cut short
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80", false},  // a surrogate's bytes one by one
        {"\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!", true},
        {"\x01\x7F", "\\u0001\x7F", true},
    };
    for (const Case& c : cases) {
        std::string written;
        json_put_text(c.text,
                      [&written](const char* piece, unsigned n) { written.append(piece, n); });
        EXPECT_EQ(written, c.inside) << c.text;
        EXPECT_EQ(utf8_text(c.text), c.utf8) << c.text;
    }
}

// Where texts are WTF-8 (Windows), a lone surrogate's bytes are written as
// its escape; a high one's before a low one's would read as one character,
// so they are no lone surrogate.
TEST(JsonText, ALoneSurrogateOfWtf8TakesItsEscape) {
    struct Case {
        const char* bytes;
        const char* escape;  // empty: none
    };
    const Case cases[] = {
        {"\xED\xA0\x80", "\\ud800"},
        {"\xED\xAF\xBFX", "\\udbff"},
        {"\xED\xB0\x80", "\\udc00"},
        {"\xED\xBF\xBF", "\\udfff"},
        {"\xED\xB0\x80\xED\xA0\x80", "\\udc00"},  // a low one before a high one: lone
        {"\xED\xA0\x80\xED\xB0\x80", ""},         // a pair's halves
        {"\xED\xA0\x80\xED\xA0\x80", "\\ud800"},  // two high ones: lone
        {"\xED\x9F\xBF", ""},                     // U+D7FF, valid UTF-8
        {"\xED\xA0", ""},                         // cut short
        {"\xEF\xBF\xBD", ""},                     // U+FFFD
        {"A", ""},
    };
    for (const Case& c : cases) {
        char form[kJsonByteRoom];
        unsigned length =
            json_surrogate_escape(reinterpret_cast<const unsigned char*>(c.bytes), form);
        EXPECT_EQ(std::string(form, length), c.escape) << c.bytes;
    }
}

// Windows' wide units, as WTF-8 and back: characters as UTF-8, a pair as its
// character's four bytes, a lone surrogate as its code point's three.
TEST(Wtf8, UnitsAndTextGoBothWaysExactly) {
    struct Case {
        std::u16string units;
        const char* text;
    };
    const Case cases[] = {
        {u"", ""},
        {u"PAYROLL", "PAYROLL"},
        {u"\u00E9\u03A9\u20AC", "\xC3\xA9\xCE\xA9\xE2\x82\xAC"},
        {u"\uFFFD\uFFFF", "\xEF\xBF\xBD\xEF\xBF\xBF"},
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},  // U+1F600
        {{0xDBFF, 0xDFFF}, "\xF4\x8F\xBF\xBF"},  // U+10FFFF
        {{0xD800, u'X'}, "\xED\xA0\x80X"},
        {{u'X', 0xDFFF}, "X\xED\xBF\xBF"},
        {{0xDBFF, 0xD800}, "\xED\xAF\xBF\xED\xA0\x80"},  // two high ones
        {{0xDC00, 0xD800}, "\xED\xB0\x80\xED\xA0\x80"},  // a low one, then a high one
        {{0xD83D, 0xD83D, 0xDE00}, "\xED\xA0\xBD\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char text[32];
        int length = wtf8_of_units(c.units.c_str(), text, sizeof text);
        EXPECT_EQ(std::string(text, length < 0 ? 0 : length), c.text);
        char16_t units[16];
        int count = units_of_wtf8(c.text, units, 16);
        EXPECT_EQ(std::u16string(units, count < 0 ? 0 : count), c.units);
    }
}

// A text that is not WTF-8 has no units, and what does not fit is not cut.
TEST(Wtf8, OnlyWtf8TextHasUnitsAndNothingIsCut) {
    for (const char* text : {"\xED\xA0\x80\xED\xB0\x80",  // a pair's halves, not its four bytes
                             "\xE9", "caf\xE9", "\xC3", "\xC0\x80", "\xE0\x80\x80",
                             "\xF4\x90\x80\x80", "\xED\xA0", "\x80"}) {
        char16_t units[16];
        EXPECT_EQ(units_of_wtf8(text, units, 16), -1) << text;
    }
    const std::u16string units = {u'A', 0xD800, u'B'};  // 5 bytes of text
    char text[6];
    EXPECT_EQ(wtf8_of_units(units.c_str(), text, 6), 5);
    EXPECT_EQ(wtf8_of_units(units.c_str(), text, 5), -1);
    char16_t back[4];
    EXPECT_EQ(units_of_wtf8("A\xF0\x9F\x98\x80", back, 4), 3);
    EXPECT_EQ(units_of_wtf8("A\xF0\x9F\x98\x80", back, 3), -1);
}

TEST(Words, HelpAndVersionWords) {
    for (const char* word : {"--help", "-h", "/?"}) EXPECT_TRUE(is_help_word(word)) << word;
    for (const char* word : {"--HELP", "-H", "/h", "-?", "--help ", "help", "", "--version"})
        EXPECT_FALSE(is_help_word(word)) << word;
    EXPECT_TRUE(is_version_word("--version"));
    for (const char* word : {"--VERSION", "-v", "--versio", ""})
        EXPECT_FALSE(is_version_word(word)) << word;
}

TEST(Words, JsonOnlyAsTheFirstWord) {
    struct Case {
        std::vector<const char*> words;
        bool json;
    };
    const Case cases[] = {
        {{"prog", "--json", "A", "1"}, true}, {{"prog", "--json"}, true},
        {{"prog", "A", "--json"}, false},     {{"prog", "--JSON", "A"}, false},
        {{"prog", "--json=1"}, false},        {{"prog"}, false},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        for (const char* word : c.words) argv.push_back(const_cast<char*>(word));
        argv.push_back(nullptr);
        int argc = static_cast<int>(c.words.size());
        char** words = argv.data();
        EXPECT_EQ(take_json_word(&argc, &words), c.json) << c.words.size();
        if (c.json) {
            // The words after --json, with --json where the program was.
            EXPECT_EQ(argc, static_cast<int>(c.words.size()) - 1);
            EXPECT_EQ(words, argv.data() + 1);
            EXPECT_STREQ(words[0], "--json");
        } else {
            EXPECT_EQ(argc, static_cast<int>(c.words.size()));
            EXPECT_EQ(words, argv.data());
        }
        EXPECT_EQ(argv[0], c.words[0]);  // the caller's array as it was
    }
}

}  // namespace
