// The JSON structure writer of both programs: it opens, closes and
// separates, from a stack of the open objects and arrays; every member is a
// format (format.h) whose keys are literal text and whose values are
// conversions, written after its separator in one expansion:
//   json_member<"\"status\": %d">(document, status);
//   json_open<"\"header\": {">(document, true);   ...   json_close(document);
// An object or array opened with lines has each member on a line of its
// own, indented by its depth, and its closing bracket on its own line; else
// its members follow each other on one line after ", ".
#ifndef COMMON_JSON_WRITER_H
#define COMMON_JSON_WRITER_H

#include "format.h"

// The deepest a document nests.
constexpr unsigned kJsonDepth = 4;

// The document between its members: where it goes and what is open.
struct JsonDocument {
    struct Level {
        char close;
        bool lines;
        bool first;
    };
    FormatSink* sink = nullptr;
    Level levels[kJsonDepth] = {};
    unsigned depth = 0;
};

// A value of %s that is true or false.
struct JsonBool {
    static constexpr unsigned kMost = 5;
    bool value;
    char* put(char* at) const {
        __builtin_memcpy(at, value ? "true " : "false", 5);
        return at + (value ? 4 : 5);
    }
};

namespace json_parts {

// A line end, then the indentation of depth levels.
inline char* new_line(const JsonDocument* document, char* at, unsigned depth) {
    at = format_line_end(document->sink->crlf, at);
    __builtin_memcpy(at, "        ", 2 * kJsonDepth);
    return at + 2 * depth;
}

// What comes before a member: the comma after the one before it, then its
// line and indentation, or a blank. Written at at, in a document where a
// level is open; returns its end.
inline char* separate(JsonDocument* document, char* at) {
    JsonDocument::Level& level = document->levels[document->depth - 1];
    *at = ',';
    at += level.first ? 0 : 1;
    if (level.lines) {
        at = new_line(document, at, document->depth);
    } else if (!level.first) {
        *at++ = ' ';
    }
    level.first = false;
    return at;
}

// The separator as a field of its own: one call, or in line for the
// elements that come once a record.
char* put_separator(JsonDocument* document, char* at);
struct Separator {
    static constexpr unsigned kMost = 3 + 2 * kJsonDepth;
    JsonDocument* document;
    char* put(char* at) const { return put_separator(document, at); }
};
struct InlineSeparator {
    static constexpr unsigned kMost = Separator::kMost;
    JsonDocument* document;
    char* put(char* at) const { return separate(document, at); }
};

// The closing bracket of the level now ending, on a line of its own where
// the level has lines.
char* put_closing(JsonDocument* document, char* at);
struct Closing {
    static constexpr unsigned kMost = 3 + 2 * kJsonDepth;
    JsonDocument* document;
    char* put(char* at) const { return put_closing(document, at); }
};

// The format F with the separator's conversion before each of its
// members, which stand one a line in F.
template <Format F>
constexpr auto with_separators() {
    constexpr unsigned n = sizeof F.text;
    constexpr unsigned members = [] {
        unsigned count = 1;
        for (unsigned i = 0; i < n; i++) count += F.text[i] == '\n' ? 1 : 0;
        return count;
    }();
    // Each line end becomes "%s", and one more stands first.
    constexpr unsigned size = n + members + 1;
    char text[size] = {'%', 's'};
    unsigned to = 2;
    for (unsigned i = 0; i < n; i++) {
        if (F.text[i] == '\n') {
            text[to++] = '%';
            text[to++] = 's';
        } else {
            text[to++] = F.text[i];
        }
    }
    return Format<size>(text);
}
template <Format F>
inline constexpr auto kMembers = with_separators<F>();

// Whether the conversion numbered index (from 0) of F, a format of members
// one a line, is the separator before a member.
constexpr bool separator_at(const char* f, unsigned index) {
    unsigned conversion = 0;
    bool member_start = true;
    for (unsigned at = 0;; at++) {
        if (member_start) {
            if (conversion == index) return true;
            conversion++;
            member_start = false;
        }
        if (f[at] == '\0') return false;
        if (f[at] == '\n') {
            member_start = true;
        } else if (f[at] == '%') {
            if (f[at + 1] == '%') {
                at++;
            } else {
                if (conversion == index) return false;
                conversion++;
            }
        }
    }
}

template <typename... Types>
struct FirstOf;
template <typename First, typename... Rest>
struct FirstOf<First, Rest...> {
    using Type = First;
};

// The values of the members of F, with the separator placed before each
// member's own: Done are the values placed, Rest those still to place.
template <Format F, unsigned Index, typename... Done>
struct Members {
    template <typename... Rest>
    static void write(JsonDocument& document, Done... done, Rest... rest) {
        if constexpr (separator_at(F.text, Index)) {
            Members<F, Index + 1, Done..., Separator>::write(document, done...,
                                                             Separator{&document}, rest...);
        } else if constexpr (sizeof...(Rest) == 0) {
            format_into<kMembers<F>>(document.sink, done...);
        } else {
            Members<F, Index + 1, Done..., typename FirstOf<Rest...>::Type>::write(
                document, done..., rest...);
        }
    }
};

void push(JsonDocument& document, char close, bool lines);

}  // namespace json_parts

// Writes the members of F, which stand one a line in F, their values in
// their order, each member after its separator: members that come once a
// document, in one format.
template <Format F, typename... Values>
inline void json_member(JsonDocument& document, Values... values) {
    json_parts::Members<F, 0>::write(document, values...);
}

// The same for the one member of an element that comes once a record, its
// field writers in line.
template <Format F, typename... Values>
__attribute__((always_inline)) inline void json_element(JsonDocument& document, Values... values) {
    format_into<json_parts::kMembers<F>, FieldCode::kInline>(
        document.sink, json_parts::InlineSeparator{&document}, values...);
}

// Writes F, which ends with the bracket that opens an object or an array,
// as a member, and opens it: its members on lines of their own, or on one.
template <Format F, typename... Values>
inline void json_open(JsonDocument& document, bool lines, Values... values) {
    constexpr char bracket = F.text[sizeof F.text - 2];
    static_assert(bracket == '{' || bracket == '[', "a member that opens an object or an array");
    json_member<F>(document, values...);
    json_parts::push(document, bracket == '{' ? '}' : ']', lines);
}

// Closes the object or array that was opened last.
void json_close(JsonDocument& document);

// A value of %s that is a text from the command line, of any length, as a
// JSON string: each byte passes as it stands where it is UTF-8 (json_text.h).
// Up to four texts, one after another, make one string.
struct JsonText {
    const char* first;
    const char* second = "";
    const char* third = "";
    const char* fourth = "";
};

// A value of %s that is the same texts as a JSON byte string: each byte the
// character of its own code point, as a module's names are (json_text.h).
struct JsonBytes {
    JsonText text;
};

namespace json_parts {

// A JsonText written with the sink's own tests, then room bytes made: as a
// text, or as a byte string.
char* put_json_text(FormatSink* sink, char* at, const JsonText& text, unsigned room, bool as_bytes);

}  // namespace json_parts

namespace format_parts {

template <>
struct Writer<JsonText> {
    static constexpr bool takes(Conversion c) { return c.letter == 's' && c.width == 0; }
    template <Conversion C, unsigned Room, FieldCode>
    static char* put(FormatSink* sink, char* at, const JsonText& value) {
        return json_parts::put_json_text(sink, at, value, Room, false);
    }
};

template <>
struct Writer<JsonBytes> {
    static constexpr bool takes(Conversion c) { return c.letter == 's' && c.width == 0; }
    template <Conversion C, unsigned Room, FieldCode>
    static char* put(FormatSink* sink, char* at, const JsonBytes& value) {
        return json_parts::put_json_text(sink, at, value.text, Room, true);
    }
};

}  // namespace format_parts

#endif
