// The one formatter of both programs: printf's grammar for the conversions
// they use, in formats known at build time. Every text line and every JSON
// element of both programs is written through it.
//
// The grammar: literal text, "%%" for one "%", and conversions of the form
// "%" [flags] [width] letter, where the flags are "-" (pad on the right) and
// "0" (pad a number with zeros after its sign), the width is at most 64, and
// the letter is s, d, u or X, or d or u after "ll". The value of each
// conversion is of the type its letter takes:
//   %d     int, int16_t             %lld   long long
//   %u %X  unsigned, uint16_t,      %llu   unsigned long long
//          uint8_t
//   %s     const char*, a Text of known length, a NameText (a name held in a
//          small array), a JsonName (a name as a JSON string) or a field of
//          its own (a type with a put(char*) and a kMost, format_parts.h).
// Each "\n" goes out as the sink's line end.
//
// A format is a template argument, format_line<"...">(...), parsed by the
// compiler into a straight run of literal copies of known length and one
// call of a field writer for each value. A format whose conversion is
// unknown, or whose values do not match its conversions, does not build.
#ifndef COMMON_FORMAT_H
#define COMMON_FORMAT_H

#include "format_parts.h"
#include "format_sink.h"

// The room a format needs in its sink, besides its values of %s that are
// texts of any length (those make their own as they go).
template <Format F>
constexpr unsigned format_room() {
    return format_parts::room_of(F.text);
}

// Writes the format F with its values at at, where the sink has room for
// format_room<F>() bytes. Returns the end of what was written; the caller
// sets the sink's at there.
template <Format F, FieldCode Code = FieldCode::kInline, typename... Values>
inline char* format_line(FormatSink* sink, char* at, Values... values) {
    return format_parts::put_pieces<F, 0, format_room<F>(), Code>(sink, at, values...);
}

// A line's room of Room bytes for a sink that cannot make it: the line is
// written into the stage's sink, which hands the sink what it holds as it
// fills and at hand_over.
template <unsigned Room>
struct FormatStage {
    format_parts::StageSink stage;
    char buffer[Room];
    FormatSink* start(FormatSink* target) {
        return format_parts::stage_start(&stage, buffer, Room, target);
    }
    void hand_over() { format_parts::stage_hand_over(&stage.sink); }
};

// Writes the format F with its values into the sink, its room made first:
// through a stage of the format's room where the sink cannot make it.
//
// In line wherever it stands, so that its values go straight to their
// writers rather than through a call.
template <Format F, FieldCode Code = FieldCode::kCalls, typename... Values>
__attribute__((always_inline)) inline void format_into(FormatSink* sink, Values... values) {
    constexpr unsigned room = format_room<F>();
    FormatStage<room> stage;
    FormatSink* to;
    if constexpr (Code == FieldCode::kCalls) {
        // The room's steps as two calls, for the least code at each line.
        to = format_parts::line_start(sink, &stage.stage, stage.buffer, room);
        to->at = format_line<F, Code>(to, to->at, values...);
        format_parts::line_end(sink, to);
    } else {
        to = __builtin_expect(static_cast<unsigned>(sink->end - sink->at) >= room, 1)
                 ? sink
                 : format_parts::line_start(sink, &stage.stage, stage.buffer, room);
        to->at = format_line<F, Code>(to, to->at, values...);
        if (to != sink) stage.hand_over();
    }
}

// Copies count bytes of text into the sink, "\n" made the sink's line end.
void format_put_text(FormatSink* sink, const char* text, unsigned count);

// Copies count bytes into the sink as they are.
void format_put_bytes(FormatSink* sink, const char* bytes, unsigned count);

#endif
