// The output streams; see output.h.
#include "output.h"

namespace {

// A stream's sink makes room by writing out what the stream holds.
bool write_out_for_room(FormatSink* sink) {
    output_write_out(reinterpret_cast<OutputStream*>(sink));
    return true;
}

// Writes count bytes to the stream's system stream, unless a write of it has
// failed: what would follow is lost anyway.
void write_through(OutputStream* stream, const char* bytes, unsigned count) {
    if (count != 0 && !stream->failed && !stream->system->write(stream->stream, bytes, count))
        stream->failed = true;
}

}  // namespace

void output_start(OutputStream* stream, const OutputSystem* system, int number, char* buffer,
                  unsigned capacity) {
    static_assert(kNamesLineEnds == 1, "a CR LF stream's names are kNamesLineEnds");
    stream->sink = {buffer, buffer + capacity, system->crlf, write_out_for_room, system->crlf};
    stream->system = system;
    stream->stream = number;
    stream->buffer = buffer;
    stream->failed = false;
    stream->copy = nullptr;
    stream->copy_from = buffer;
}

void output_write_out(OutputStream* stream) {
    unsigned length = static_cast<unsigned>(stream->sink.at - stream->buffer);
    stream->sink.at = stream->buffer;
    write_through(stream, stream->buffer, length);
    if (stream->copy == nullptr) return;
    write_through(stream->copy, stream->copy_from,
                  static_cast<unsigned>(stream->buffer + length - stream->copy_from));
    stream->copy_from = stream->buffer;
}

void output_copy_begin(OutputStream* stream, OutputStream* copy) {
    stream->copy = copy;
    stream->copy_from = stream->sink.at;
}

void output_copy_end(OutputStream* stream) {
    output_write_out(stream);
    stream->copy = nullptr;
}

bool output_close(OutputStream* stream) {
    output_write_out(stream);
    bool closed = stream->system->close(stream->stream);
    return closed && !stream->failed;
}
