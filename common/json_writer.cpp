// The JSON structure writer; see json_writer.h.
#include "json_writer.h"

#include "json_text.h"

// The caller keeps depth below kJsonDepth before the call. The new level starts with first set, so
// its first member gets no comma.
void json_parts::push(JsonDocument& document, char close, bool lines) {
    document.levels[document.depth++] = {close, lines, true};
}

char* json_parts::put_separator(JsonDocument* document, char* at) {
    // The outermost value has nothing before it, and separate needs an open level, as it reads
    // levels[depth - 1].
    return document->depth == 0 ? at : separate(document, at);
}

char* json_parts::put_closing(JsonDocument* document, char* at) {
    // Depth drops before the indentation is made, so the bracket lines up with the member that
    // opened it: closing at depth 2 indents by 2 blanks, where the members had 4.
    const JsonDocument::Level& level = document->levels[--document->depth];
    if (level.lines) at = new_line(document, at, document->depth);
    *at = level.close;
    return at + 1;
}

void json_close(JsonDocument& document) {
    format_into<"%s">(document.sink, json_parts::Closing{&document});
}

char* json_parts::put_json_text(FormatSink* sink, char* at, const JsonText& text, unsigned room,
                                bool as_bytes) {
    // format_put_bytes writes at the sink's own position, so that takes over from at here and is
    // handed back at the end.
    sink->at = at;
    format_put_bytes(sink, "\"", 1);
    const char* const parts[] = {text.first, text.second, text.third, text.fourth};
    auto put = [sink](const char* piece, unsigned n) { format_put_bytes(sink, piece, n); };
    for (const char* part : parts) {
        if (!as_bytes) {
            json_put_text(part, put);
            continue;
        }
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(part); *p != 0; p++) {
            char form[kJsonByteRoom];
            put(form, json_escape_byte(*p, form));
        }
    }
    format_put_bytes(sink, "\"", 1);
    format_parts::has_room(sink, room);
    return sink->at;
}
