// The formatter's sink and the types of its values and settings, which
// format.h's callers use and its internals take (format_parts.h).
#ifndef COMMON_FORMAT_SINK_H
#define COMMON_FORMAT_SINK_H

#include <cstddef>
#include <cstdint>
#include <cstring>

// What a name of %s (a NameText or a NameString) needs besides its copy,
// as bits: nothing (0); each "\n" made two bytes, where the sink's line end
// is CR LF; each control byte, below 0x20 and 0x7F, shown as "?", where the
// sink is a terminal's, which would act on it.
enum FormatNames : uint8_t {
    kNamesAsTheyAre = 0,
    kNamesLineEnds = 1,
    kNamesMasked = 2,
};

// Where formatted bytes go: the room from at to end. When the room runs
// short, make_room is called (an output stream writes out what it holds);
// it returns false when it cannot make more, and what does not fit is then
// cut.
struct FormatSink {
    char* at;
    char* end;
    bool crlf;  // "\n" goes out as carriage return and line feed
    bool (*make_room)(FormatSink* sink);
    // FormatNames: one test of it keeps a name's copy as fast as a text's.
    // Set where the sink is made, as every member is: a line's stage is
    // made often, and a default would cost each a store.
    uint8_t names;
};

// A format text as a template argument: format_line<"%s\n">(...).
template <unsigned N>
struct Format {
    char text[N];
    constexpr Format(const char (&literal)[N]) {
        for (unsigned i = 0; i < N; i++) text[i] = literal[i];
    }
};

// A value of %s whose length is known: no strlen.
struct Text {
    const char* bytes;
    unsigned length;
};

// A value of %s that is a name held in an array of Size bytes (at most
// kFormatNameMost), its text the first length of them: the line's room
// counts the whole array, which is copied in moves of fixed size without a
// test of its own. name_text takes the size from the array.
constexpr unsigned kFormatNameMost = 32;
template <unsigned Size>
struct NameText {
    const char* bytes;  // Size bytes
    unsigned length;    // below Size
};
template <unsigned Size>
inline NameText<Size> name_text(const char (&bytes)[Size], unsigned length) {
    static_assert(Size <= kFormatNameMost, "a name of at most kFormatNameMost bytes");
    return {bytes, length};
}

// A value of %s that is a name of any length (the input's): written as a
// Text is, as a name.
struct NameString {
    const char* bytes;
    unsigned length;
};

// A value of %s that is a module's name, held as a NameText is, written as a
// JSON string, quotes included, with the shared escaping (json_text.h).
template <unsigned Size>
struct JsonName {
    NameText<Size> name;
};
template <unsigned Size>
inline JsonName<Size> json_name(const char (&bytes)[Size], unsigned length) {
    return {name_text(bytes, length)};
}

// The flags of a conversion.
enum FormatFlags : unsigned {
    kFormatLeft = 1,   // "-": pad on the right
    kFormatZeros = 2,  // "0": pad a number with zeros after its sign
    kFormatName = 8,   // no flag of a format: the text is a name, its writer says
};

// How a line's field writers are placed: in line, their fast paths written
// out at the line, for the lines that come once a record; or as calls, for
// the lines that come once a run, where code is dearer than time.
enum class FieldCode { kInline, kCalls };

// Writes the sink's line end at at; returns its end.
inline char* format_line_end(bool crlf, char* at) {
    if (crlf) *at++ = '\r';
    *at = '\n';
    return at + 1;
}

#endif
