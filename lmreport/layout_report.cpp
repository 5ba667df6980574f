// The layout of a module; see layout_report.h.
#include "layout_report.h"

#include <cstring>

#include "code_sections.h"
#include "directory.h"
#include "errors.h"
#include "format.h"
#include "header.h"
#include "input.h"
#include "json_report.h"
#include "symbols.h"

namespace {

// Each kind of part: its name in the document and its words in the table.
struct KindName {
    // Goes into the JSON string between quotes with no escaping, so a key must hold no quote,
    // backslash or control character.
    const char* key;
    const char* words;
};
// Indexed directly by PartKind, so the rows must stand in the order of the enumerators.
constexpr KindName kKindNames[] = {
    {"header", "header"},
    {"code_section", "code section"},
    {"directory_head", "directory head"},
    {"directory_entry", "directory entry"},
    {"symbol_head", "symbol table head"},
    {"word_table", "word table"},
    {"symbol", "symbol"},
    {"filler", "filler"},
    {"symbol_end", "symbol table end"},
    {"unclaimed", "unclaimed"},
};
// Compares the number of rows with PART_UNCLAIMED, which must therefore stay the last kind. Two
// rows that change places pass this check and would mislabel parts without a build error.
static_assert(sizeof kKindNames / sizeof kKindNames[0] == PART_UNCLAIMED + 1);

// Each kind of record and its fields, as the sections lay them out: a size
// of 0 is a size that varies (a symbol record, its name).
struct RecordKind {
    PartKind kind;
    // In bytes; a 0 here is turned into -1 when the document is written, and so comes out as null.
    unsigned size;
    const RecordField* fields;
    unsigned count;
};
// N is deduced from the array, so the field count follows the table when a field is added or
// removed.
template <unsigned N>
constexpr RecordKind record_kind(PartKind kind, unsigned size, const RecordField (&fields)[N]) {
    return {kind, size, fields, N};
}
constexpr RecordKind kRecordKinds[] = {
    record_kind(PART_HEADER, kHeaderSize, kHeaderFields),
    record_kind(PART_CODE_SECTION, kCodeSectionEntrySize, kCodeSectionFields),
    record_kind(PART_DIRECTORY_HEAD, kDirectoryHeadSize, kDirectoryHeadFields),
    record_kind(PART_DIRECTORY_ENTRY, kDirectoryEntrySize, kDirectoryEntryFields),
    record_kind(PART_SYMBOL_HEAD, kSymbolHeadSize, kSymbolHeadFields),
    record_kind(PART_SYMBOL, 0, kSymbolFields),
};

// An offset or a length in hex: "0x" and eight digits, more where it needs
// them.
struct HexOffset {
    // The longest form: "0x" and the sixteen digits of a 64-bit value.
    static constexpr unsigned kMost = 18;
    uint64_t value;
    char* put(char* at) const {
        at[0] = '0';
        at[1] = 'x';
        at += 2;
        // The value is printed as two 32-bit halves. The high half appears only when it is not 0
        // and without padding, while the low half always has its eight digits, so its leading
        // zeros survive: 0x120 gives 0x00000120, and 0x100000020 gives 0x100000020.
        unsigned high = static_cast<unsigned>(value >> 32);
        if (high != 0) at = format_hex_field(at, high, 0, 0);
        return format_hex_field(at, static_cast<unsigned>(value), kFormatZeros, 8);
    }
};

// A number of the document that may be unknown (below 0): null.
struct JsonCount {
    static constexpr unsigned kMost = 20;
    int64_t value;
    char* put(char* at) const {
        // 0 is a known number and is written as 0; a value below 0 becomes null.
        if (value < 0) {
            __builtin_memcpy(at, "null", 4);
            return at + 4;
        }
        return format_number_field64(at, 0, 0, static_cast<uint64_t>(value), false);
    }
};

// A member's name as a JSON string, or null.
struct JsonKey {
    // Room for the 30 bytes of the longest key and its two quotes. The key is copied without a
    // length test, so a longer one would overrun this room.
    static constexpr unsigned kMost = 32;
    const char* key;  // at most 30 bytes, or null
    char* put(char* at) const {
        if (key == nullptr) {
            __builtin_memcpy(at, "null", 4);
            return at + 4;
        }
        size_t n = strlen(key);
        *at++ = '"';
        __builtin_memcpy(at, key, n);
        at[n] = '"';
        return at + n + 1;
    }
};

// A part's key in the --json document, a JSON Pointer as a string, or null.
struct JsonPointer {
    // The 16 bytes of the longest pointer, two quotes and an index of up to five digits make 23.
    static constexpr unsigned kMost = 24;
    const char* pointer;  // at most 16 bytes, or null
    int index;            // -1: none
    char* put(char* at) const {
        if (pointer == nullptr) return JsonKey{nullptr}.put(at);
        size_t n = strlen(pointer);
        *at++ = '"';
        __builtin_memcpy(at, pointer, n);
        at += n;
        // The index is appended as it is counted, from 0, as JSON Pointer addresses array
        // elements: "/symbols/" with index 2 gives "/symbols/2". The text table shows the same
        // part as number 3.
        if (index >= 0) at = put_decimal16(at, static_cast<unsigned>(index));
        *at = '"';
        return at + 1;
    }
};

// Meant for offsets and lengths already known to be 0 or more; a negative value would wrap to a
// huge one.
uint64_t unsigned_of(int64_t value) {
    return static_cast<uint64_t>(value);
}

}  // namespace

// The text table writes nothing yet, since its first line depends on whether the file opens. The
// JSON document can start at once, and the object opened here stays open until end().
void LayoutReport::begin() {
    if (!as_json_) return;
    // Must come before the first JSON call: the members written here and in the later callbacks go
    // through this sink.
    document_.sink = report_document_sink(output_);
    json_open<"{">(document_, true);
    json_member<
        "\"program\": \"lmreport\"\n"
        "\"version\": %s\n"
        "\"layout\": 1">(document_, JsonText{version_});
    report_document_done(output_);
}

// Leaves file_ alone and starts no parts; end() then calls start_parts(), which reports a run
// without a file.
void LayoutReport::no_filename() {
    messages_.no_filename();
}

// Keeps the pointers, not copies: the name and the extension are read again in end(), so both must
// live until then.
void LayoutReport::open_failure(const char* name, const char* extension) {
    file_ = name;
    file_extension_ = extension;
    failed_name_ = name;
    messages_.open_failure(name, extension);
}

void LayoutReport::input_stamp(const InputStamp& stamp) {
    file_ = stamp.name;
    // The size has to be known before start_parts(), which prints it; stopped() and end() use it
    // later as the end of the file.
    size_ = input_size();
    start_parts();
}

// The members before the parts, and the parts' array opened; the table's
// first lines.
void LayoutReport::start_parts() {
    // Set first and tested in end(), so that the opening part is written once, whether the input
    // was opened or not.
    parts_started_ = true;
    if (!as_json_) {
        NameString name{file_ != nullptr ? file_ : "", 0};
        name.length = static_cast<unsigned>(strlen(name.bytes));
        NameString extension{file_extension_, static_cast<unsigned>(strlen(file_extension_))};
        // The order of the tests matters: a missing name comes first, then a failed open, and only
        // for an opened file is the size looked at. A size of 4096 prints as "4096 bytes
        // (0x00001000)".
        if (file_ == nullptr) {
            report<"No file\n">(output_, CHANNEL_TAGGED);
        } else if (failed_name_ != nullptr) {
            report<"File %s%s: not opened\n">(output_, CHANNEL_TAGGED, name, extension);
        } else if (size_ < 0) {
            report<"File %s: size unknown\n">(output_, CHANNEL_TAGGED, name);
        } else {
            report<"File %s: %llu bytes (%s)\n">(output_, CHANNEL_TAGGED, name,
                                                 static_cast<unsigned long long>(size_),
                                                 HexOffset{unsigned_of(size_)});
        }
        report<"offset     length         offset     length  part\n">(output_, CHANNEL_TAGGED);
        return;
    }
    if (file_ == nullptr) {
        json_member<"\"file\": null">(document_);
    } else {
        command_line_text(document_, "file", file_, file_extension_);
    }
    json_member<"\"file_size\": %s">(document_, JsonCount{size_});
    // The root object, this array, a kind's object and its fields array are open at the same time,
    // which fills the four levels of JsonDocument. Each field is therefore written whole as a
    // single member; opening an object for it would need a fifth level.
    json_open<"\"record_kinds\": [">(document_, true);
    for (const RecordKind& kind : kRecordKinds) {
        json_open<"{">(document_, false);
        json_member<
            "\"kind\": \"%s\"\n"
            "\"size\": %s">(document_, kKindNames[kind.kind].key,
                            JsonCount{kind.size != 0 ? static_cast<int64_t>(kind.size) : -1});
        json_open<"\"fields\": [">(document_, false);
        for (unsigned i = 0; i < kind.count; i++) {
            const RecordField& field = kind.fields[i];
            json_member<"{\"name\": \"%s\", \"offset\": %u, \"size\": %s, \"json\": %s}">(
                document_, field.name, field.offset,
                JsonCount{field.size != 0 ? static_cast<int64_t>(field.size) : -1},
                JsonKey{field.json});
        }
        // Closes the fields array, then the object of this kind.
        json_close(document_);
        json_close(document_);
    }
    json_close(document_);
    // Left open on return: write_part() adds its elements and end() closes it.
    json_open<"\"parts\": [">(document_, true);
    report_document_done(output_);
}

// One piece of a part, from start to end.
void LayoutReport::write_part(const Part& part, int64_t start, int64_t end) {
    if (as_json_) {
        json_member<"{\"kind\": \"%s\", \"offset\": %llu, \"length\": %llu, \"json\": %s}">(
            document_, kKindNames[part.kind].key, static_cast<unsigned long long>(start),
            static_cast<unsigned long long>(end - start), JsonPointer{part.pointer, part.index});
        report_document_done(output_);
        return;
    }
    HexOffset hex_start{unsigned_of(start)};
    HexOffset hex_length{unsigned_of(end - start)};
    auto decimal_start = static_cast<unsigned long long>(start);
    auto decimal_length = static_cast<unsigned long long>(end - start);
    const char* words = kKindNames[part.kind].words;
    if (part.index < 0) {
        report<"%s %s %10llu %10llu  %s\n">(output_, CHANNEL_TAGGED, hex_start, hex_length,
                                            decimal_start, decimal_length, words);
    } else {
        // Numbers count from 1 here, and the blank before the name is left out when the name is
        // empty. The first code section, named MAIN, ends its row with "code section 1 MAIN",
        // while its JSON key is "/code_sections/0".
        report<"%s %s %10llu %10llu  %s %d%s%s\n">(output_, CHANNEL_TAGGED, hex_start, hex_length,
                                                   decimal_start, decimal_length, words,
                                                   part.index + 1, part.name.length != 0 ? " " : "",
                                                   NameString{part.name.bytes, part.name.length});
    }
}

// The part less the bytes that the earlier tables claimed.
void LayoutReport::claim(Table table, const Part& part) {
    int64_t start = part.offset;
    int64_t end = part.offset + part.length;
    Extent& own = extents_[table];
    // Equal bounds mean that the table has claimed nothing yet, so the first part replaces the
    // extent instead of widening it. A part of length 0 leaves it empty and writes no row.
    if (own.start == own.end) {
        own = {start, end};
    } else {
        if (start < own.start) own.start = start;
        if (end > own.end) own.end = end;
    }
    // Only tables with a lower number are gathered, so their order in Table decides who keeps
    // shared bytes. Parts of the same table do not cut one another. The extents are taken as they
    // stand at this call, so the earlier tables must have made their claims before.
    Extent earlier[kTables];
    unsigned count = 0;
    for (unsigned t = 0; t < table; t++)
        if (extents_[t].start != extents_[t].end) earlier[count++] = extents_[t];
    // The loop below moves forward only and needs the extents sorted by start. One swap is enough
    // for two; with more than two earlier tables it would need a real sort.
    if (count == 2 && earlier[1].start < earlier[0].start) {
        Extent first = earlier[1];
        earlier[1] = earlier[0];
        earlier[0] = first;
    }
    // Writes what lies before each earlier extent and goes on after it. A part from 100 to 200
    // against extents 120 to 140 and 180 to 260 gives 100 to 120 and 140 to 180; start is then
    // 260, so nothing remains for the last write.
    for (unsigned i = 0; i < count && start < end; i++) {
        if (earlier[i].end <= start || earlier[i].start >= end) continue;
        if (earlier[i].start > start) write_part(part, start, earlier[i].start);
        if (earlier[i].end > start) start = earlier[i].end;
    }
    if (start < end) write_part(part, start, end);
}

void LayoutReport::header(const LoadModuleHeader&) {
    claim(TABLE_FRONT, {PART_HEADER, 0, kHeaderSize, "/header", -1, {"", 0}});
}

// The counter advances for each entry even when claim() writes no row for it, which keeps the
// index equal to the entry's place among the records.
void LayoutReport::code_section(const CodeSectionEntry& e) {
    claim(TABLE_FRONT, {PART_CODE_SECTION,
                        e.offset,
                        kCodeSectionEntrySize,
                        "/code_sections/",
                        code_sections_++,
                        {e.section_name, e.section_name_length}});
}

// Has neither pointer nor index, so its "json" member is null and its row carries no number.
void LayoutReport::directory_head(const DirectoryHead& head) {
    claim(TABLE_DIRECTORY,
          {PART_DIRECTORY_HEAD, head.offset, kDirectoryHeadSize, nullptr, -1, {"", 0}});
}

void LayoutReport::directory_entry(const DirectoryEntry& e) {
    claim(TABLE_DIRECTORY, {PART_DIRECTORY_ENTRY,
                            e.offset,
                            kDirectoryEntrySize,
                            "/directory/",
                            entries_++,
                            {e.mod_name, e.mod_name_length}});
}

void LayoutReport::symbol_table_head(const SymbolTableHead& head) {
    claim(TABLE_SYMBOLS, {PART_SYMBOL_HEAD, head.offset, kSymbolHeadSize, nullptr, -1, {"", 0}});
}

void LayoutReport::word_table(int64_t offset, int64_t length) {
    claim(TABLE_SYMBOLS, {PART_WORD_TABLE, offset, length, nullptr, -1, {"", 0}});
}

void LayoutReport::filler(int64_t offset, int64_t length) {
    claim(TABLE_SYMBOLS, {PART_FILLER, offset, length, nullptr, -1, {"", 0}});
}

// The length claimed comes from name_length, the size of the name in the record; the name shown
// has a length of its own, symbol_name_text_length.
void LayoutReport::symbol(const SymbolRecord& r) {
    claim(TABLE_SYMBOLS, {PART_SYMBOL,
                          r.offset,
                          r.name_length + kSymbolFixedSize,
                          "/symbols/",
                          symbols_++,
                          {r.symbol_name, r.symbol_name_text_length}});
}

void LayoutReport::symbol_end(int64_t offset) {
    claim(TABLE_SYMBOLS, {PART_SYMBOL_END, offset, 3, nullptr, -1, {"", 0}});
}

// A read the file cut short stopped at its end, or at the part where the
// part begins beyond it (or where the system cannot tell the end).
void LayoutReport::stopped(const ReadStop& stop) {
    stopped_ = true;
    stop_ = stop;
    // With a size of 1000, a read wanted at 990 stops at 1000 and one wanted at 1200 stops at
    // 1200. An unknown size is below 0, so the wanted offset wins and the result can be printed as
    // unsigned.
    if (stop_.refused == kStopAtEnd)
        stop_.refused = size_ > stop.wanted_offset ? size_ : stop.wanted_offset;
}

void LayoutReport::read_failure(bool failed) {
    // Kept for error_message() in end(), which builds the status from it.
    input_failure_ = failed ? kReadErrorText : kEndOfFileText;
    messages_.read_failure(failed);
}

// The unclaimed bytes, from the tables' extents in file order; then the
// stop and the status.
void LayoutReport::end(int error_number) {
    messages_.end(error_number);
    // Covers runs that never reached input_stamp(): the heading, or the open "parts" array that is
    // closed below, must exist first.
    if (!parts_started_) start_parts();
    // Without a size there is no end to measure the last gap against, so no unclaimed parts are
    // written.
    if (size_ >= 0) {
        Extent sorted[kTables];
        unsigned count = 0;
        for (const Extent& e : extents_) {
            if (e.start == e.end) continue;
            unsigned at = count++;
            // Insertion sort by start; empty extents were skipped above, as they would claim
            // nothing.
            for (; at > 0 && sorted[at - 1].start > e.start; at--) sorted[at] = sorted[at - 1];
            sorted[at] = e;
        }
        int64_t covered = 0;
        // The extra pass at i == count handles the tail up to the file's end. With a size of 1000
        // and extents 0 to 200 and 300 to 600, the gaps are 200 to 300 and 600 to 1000. Bytes
        // between two parts of one table lie inside its extent and are not listed.
        for (unsigned i = 0; i <= count; i++) {
            // An extent that starts at or beyond the file's end is clipped to the size, so no gap
            // runs past the file.
            int64_t next = i < count && sorted[i].start < size_ ? sorted[i].start : size_;
            if (next > covered)
                write_part({PART_UNCLAIMED, 0, 0, nullptr, -1, {"", 0}}, covered, next);
            // Moves only upwards, so an extent lying inside an earlier one does not bring back
            // bytes already covered.
            if (i < count && sorted[i].end > covered) covered = sorted[i].end;
        }
    }
    // failed_name_ is set by open_failure() alone, and this is where the kept name and extension
    // are used again.
    JsonText message = error_message(error_number, input_failure_, failed_name_, file_extension_);
    if (!as_json_) {
        if (stopped_) {
            report<"Stop at %s (%llu): %s wanted, %llu bytes at %s (%llu)\n">(
                output_, CHANNEL_TAGGED, HexOffset{unsigned_of(stop_.refused)},
                static_cast<unsigned long long>(stop_.refused), kKindNames[stop_.kind].words,
                static_cast<unsigned long long>(stop_.wanted_length),
                HexOffset{unsigned_of(stop_.wanted_offset)},
                static_cast<unsigned long long>(stop_.wanted_offset));
        }
        if (error_number == 0) {
            report<"Status 0\n">(output_, CHANNEL_TAGGED);
        } else {
            report<"Status %d: %s%s%s%s\n">(
                output_, CHANNEL_TAGGED, error_number, message.first, message.second,
                NameString{message.third, static_cast<unsigned>(strlen(message.third))},
                NameString{message.fourth, static_cast<unsigned>(strlen(message.fourth))});
        }
        return;
    }
    // Ends the "parts" array; the members that follow belong to the root object, which is closed
    // after the status.
    json_close(document_);
    if (stopped_) {
        json_member<
            "\"stop\": {\"offset\": %llu, \"wanted_offset\": %llu, \"wanted_length\": %llu, "
            "\"kind\": \"%s\"}">(document_, static_cast<unsigned long long>(stop_.refused),
                                 static_cast<unsigned long long>(stop_.wanted_offset),
                                 static_cast<unsigned long long>(stop_.wanted_length),
                                 kKindNames[stop_.kind].key);
    } else {
        json_member<"\"stop\": null">(document_);
    }
    error_and_status(document_, error_number, message);
    json_close(document_);
    format_into<"\n">(document_.sink);
    report_document_done(output_);
}
