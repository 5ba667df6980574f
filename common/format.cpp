// The formatter's calls that are not inline; see format.h.
#include "format.h"

void format_put_text(FormatSink* sink, const char* text, unsigned count) {
    format_parts::put_text(sink, text, count);
}

void format_put_bytes(FormatSink* sink, const char* bytes, unsigned count) {
    format_parts::put_bytes(sink, bytes, count);
}
