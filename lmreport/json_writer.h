// A small streaming JSON writer: it places the commas, line breaks and
// indentation of each member from a stack of the open objects and arrays,
// and writes straight into the output's sink. A caller makes room for a
// piece of at most kJsonPieceSize bytes (a record's element, whose strings
// are bounded) and writes it without further tests; a text of any length
// (a name from the command line) makes its own room as it goes.
#ifndef LMREPORT_JSON_WRITER_H
#define LMREPORT_JSON_WRITER_H

#include <cstdint>
#include <cstring>

#include "format.h"
#include "json_text.h"

// The most bytes a piece takes. A piece is written in the sink's buffer
// where that has room for it, else gathered here and then copied.
constexpr unsigned kJsonPieceSize = 640;

// Whether the writer keeps to the least code, as the build says: the DOS
// image keeps to its room. Then every key, a record's among them, and a
// record's time and date go through one call each, a key's length is
// counted there and a module's text is escaped a byte at a time; else a
// record's are code of their own at each, each key's length is the
// compiler's and a module's text goes four plain bytes at a time.
constexpr bool kJsonCompact = LMREPORT_JSON_COMPACT != 0;

// The document between its pieces: where it goes and what is open.
struct JsonDocument {
    struct Level {
        char close;
        bool lines;
        bool first;
    };
    FormatSink* sink = nullptr;
    Level levels[4] = {};
    unsigned depth = 0;
    char stage[kJsonPieceSize];
};

// One piece of the document: a local of its writer, so that the compiler
// keeps its place and the open levels in registers and settles each comma
// of a record's element as it compiles it.
class JsonWriter {
  public:
    // Makes room for a piece of n bytes at most (n <= kJsonPieceSize).
    JsonWriter(JsonDocument& document, unsigned n) : document_(document) {
        memcpy(levels_, document.levels, sizeof levels_);  // all of them: no loop, no call
        depth_ = document.depth;
        room(n);
    }
    // Ends the piece: what was written is the sink's, and the levels the
    // document's.
    void done() {
        commit();
        memcpy(document_.levels, levels_, sizeof levels_);
        document_.depth = depth_;
    }

    // Ends the piece's room so far and makes room for n bytes more.
    void more_room(unsigned n) {
        commit();
        room(n);
    }

    // An object or an array: with lines, each member on a line of its own
    // indented by its depth and the closing bracket on its own; else on one
    // line, after ", ".
    void begin_object(bool lines) { open('{', '}', lines); }
    void begin_array(bool lines) { open('[', ']', lines); }
    void end() {
        const Level& level = levels_[--depth_];
        if (level.lines) line_break(depth_);
        *at_++ = level.close;
    }

    // A member's key, a text without escapes, in the object now open: one
    // call, for the parts that come once a run.
    template <unsigned N>
    void key(const char (&name)[N]) {
        if constexpr (kJsonCompact) {
            put_key_text(name);
        } else {
            put_key(name, N - 1);
        }
    }
    // The same written inline, for a record's element, unless the writer
    // is compact.
    template <unsigned N>
    void record_key(const char (&name)[N]) {
        if constexpr (kJsonCompact) {
            put_key_text(name);
        } else {
            member();
            *at_ = '"';
            memcpy(at_ + 1, name, N - 1);
            memcpy(at_ + N, "\": ", 3);
            at_ += N + 3;
        }
    }

    // Values; in an array each is a member.
    void unsigned_value(uint32_t value) {
        member_value();
        at_ = put_decimal(at_, value);
    }
    void small_value(uint16_t value) {
        member_value();
        at_ = put_decimal16(at_, value);
    }
    void small_signed_value(int16_t value) {
        member_value();
        if (value < 0) *at_++ = '-';
        at_ = put_decimal16(
            at_, value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value));
    }
    void signed_value(int32_t value) {
        member_value();
        if (value < 0) *at_++ = '-';
        at_ = put_decimal(
            at_, value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value));
    }
    void bool_value(bool value) {
        member_value();
        if (value) {
            memcpy(at_, "true", 4);
            at_ += 4;
        } else {
            memcpy(at_, "false", 5);
            at_ += 5;
        }
    }
    void null_value() {
        member_value();
        memcpy(at_, "null", 4);
        at_ += 4;
    }
    // count bytes of a module's 8-bit text (at most kJsonPieceSize / 8):
    // a byte at a time where the writer is compact.
    void module_string(const char* bytes, unsigned count) {
        member_value();
        *at_++ = '"';
        const auto* text = reinterpret_cast<const unsigned char*>(bytes);
        if constexpr (kJsonCompact) {
            for (unsigned i = 0; i < count; i++) at_ += json_escape_byte(text[i], at_);
        } else {
            at_ += json_escape_bytes(text, count, at_);
        }
        *at_++ = '"';
    }
    // A string of the writer's own, without escapes, that fits the piece.
    void plain_string(const char* text) {
        member_value();
        unsigned n = static_cast<unsigned>(strlen(text));
        *at_ = '"';
        memcpy(at_ + 1, text, n);
        at_[n + 1] = '"';
        at_ += n + 2;
    }
    // Texts of any length, from the command line, one after another as one
    // string: each byte passes as it stands where it is UTF-8. Ends the
    // piece's room and makes room for n bytes after it.
    void texts(unsigned n, const char* first, const char* second = "", const char* third = "",
               const char* fourth = "");

    // The line end after the document.
    void line_end() {
        if (document_.sink->crlf) *at_++ = '\r';
        *at_++ = '\n';
    }

  private:
    using Level = JsonDocument::Level;

    __attribute__((noinline)) void put_key(const char* name, unsigned length);
    void put_key_text(const char* name) { put_key(name, static_cast<unsigned>(strlen(name))); }

    void room(unsigned n) {
        FormatSink* sink = document_.sink;
        if (static_cast<unsigned>(sink->end - sink->at) < n) sink->make_room(sink);
        staged_ = static_cast<unsigned>(sink->end - sink->at) < n;
        at_ = staged_ ? document_.stage : sink->at;
        end_ = staged_ ? document_.stage + kJsonPieceSize : sink->end;
    }
    void commit() {
        if (staged_) {
            format_put_bytes(document_.sink, document_.stage,
                             static_cast<unsigned>(at_ - document_.stage));
        } else {
            document_.sink->at = at_;
        }
    }
    void open(char bracket, char close, bool lines) {
        if (depth_ != 0) member_value();
        *at_++ = bracket;
        levels_[depth_++] = {close, lines, true};
    }
    // Before a member: the comma after the one before it, then its line.
    void member() {
        Level& level = levels_[depth_ - 1];
        if (!level.first) *at_++ = ',';
        if (level.lines) {
            line_break(depth_);
        } else if (!level.first) {
            *at_++ = ' ';
        }
        level.first = false;
    }
    // A value is a member of an array; in an object its key placed it.
    void member_value() {
        if (depth_ != 0 && levels_[depth_ - 1].close == ']') member();
    }
    void line_break(unsigned depth) {
        if (document_.sink->crlf) *at_++ = '\r';
        *at_++ = '\n';
        memcpy(at_, "        ", 8);  // depth 4 at most
        at_ += 2 * depth;
    }

    JsonDocument& document_;
    char* at_;
    char* end_;  // of the piece's room
    bool staged_;
    Level levels_[4];
    unsigned depth_;
};

#endif
