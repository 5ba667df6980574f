// The JSON structure writer; see json_writer.h.
#include "json_writer.h"

#include "json_text.h"

void json_parts::push(JsonDocument& document, char close, bool lines) {
    document.levels[document.depth++] = {close, lines, true};
}

char* json_parts::put_separator(JsonDocument* document, char* at) {
    return document->depth == 0 ? at : separate(document, at);
}

char* json_parts::put_closing(JsonDocument* document, char* at) {
    const JsonDocument::Level& level = document->levels[--document->depth];
    if (level.lines) at = new_line(document, at, document->depth);
    *at = level.close;
    return at + 1;
}

void json_close(JsonDocument& document) {
    format_into<"%s">(document.sink, json_parts::Closing{&document});
}

char* json_parts::put_json_text(FormatSink* sink, char* at, const JsonText& text, unsigned room) {
    sink->at = at;
    format_put_bytes(sink, "\"", 1);
    const char* const parts[] = {text.first, text.second, text.third, text.fourth};
    for (const char* part : parts)
        json_put_text(part,
                      [sink](const char* piece, unsigned n) { format_put_bytes(sink, piece, n); });
    format_put_bytes(sink, "\"", 1);
    format_parts::has_room(sink, room);
    return sink->at;
}
