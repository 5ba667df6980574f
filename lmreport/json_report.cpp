// The JSON report; see json_report.h.
//
// Written as the run goes, with nothing held back: each key as its record
// comes, each array element on a line of its own, an array closed when its
// section ends or the run fails in it. A listing that was asked for and
// whose table is present (its offset not 0) holds an array whatever fails
// inside it.
#include "json_report.h"

#include <cstdint>
#include <cstring>

#include "errors.h"
#include "format.h"
#include "json_text.h"
#include "print_format.h"
#include "report.h"
#include "text_report.h"

namespace {

enum Listing { LISTING_NONE, LISTING_CODE_SECTIONS, LISTING_DIRECTORY, LISTING_SYMBOLS };

Listing open_array = LISTING_NONE;  // the array now being written
Listing pending = LISTING_NONE;     // a listing opened whose key is not yet written
bool first_element = true;
const char* input_failure = kReadErrorText;  // the input error line's failure

const char* listing_key(Listing listing) {
    return listing == LISTING_CODE_SECTIONS ? "code_sections"
           : listing == LISTING_DIRECTORY   ? "directory"
                                            : "symbols";
}

// A line of the document is gathered here and written in one piece. Every
// write makes its own room first: when the bytes would not fit, what the
// line holds goes out, so that no text, however long, can pass its end.
// The document is one stream of bytes, so a line written in parts reads
// the same. A symbol element, the longest of the records, fits whole.
constexpr unsigned kNumberRoom = 11;  // "-2147483648"

struct Line {
    char text[kJsonLineSize];
    unsigned length = 0;

    void room(unsigned n) {
        if (kJsonLineSize - length < n) flush();
    }
    void put(const char* s) {
        unsigned n = static_cast<unsigned>(strlen(s));
        room(n);
        if (n > kJsonLineSize) {  // longer than the line: straight after it
            report_document(s, n);
            return;
        }
        memcpy(text + length, s, n);
        length += n;
    }
    void put_char(char c) {
        room(1);
        text[length++] = c;
    }
    void put_unsigned(uint32_t value) {
        room(kNumberRoom);
        length = static_cast<unsigned>(put_decimal(text + length, value) - text);
    }
    void put_signed(int32_t value) {
        if (value < 0) {
            put_char('-');
            put_unsigned(0u - static_cast<uint32_t>(value));
        } else {
            put_unsigned(static_cast<uint32_t>(value));
        }
    }
    // ", "key": " before every key but the first of an object.
    void key(const char* name, bool first = false) {
        if (!first) put(", ");
        put_char('"');
        put(name);
        put("\": ");
    }
    void flush() {
        if (length > 0) report_document(text, length);
        length = 0;
    }
};

// One byte of a module's string, in its JSON form.
void put_string_byte(Line* line, unsigned char c) {
    line->room(kJsonByteRoom);
    line->length += json_escape_byte(c, line->text + line->length);
}

// A name from the module: count bytes of an 8-bit character set.
void put_module_string(Line* line, const char* text, unsigned count) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    line->put_char('"');
    for (unsigned i = 0; i < count; i++) put_string_byte(line, bytes[i]);
    line->put_char('"');
}

// Text from the command line, of any length, without its quotes, written
// through the line in pieces.
void put_word_text(Line* line, const char* text) {
    json_put_text(text, [line](char c) { line->put_char(c); });
}

void put_version(Line* line, uint16_t word) {
    line->put("{\"major\": ");
    line->put_signed(version_major(word));
    line->put(", \"minor\": ");
    line->put_unsigned(version_minor(word));
    line->put_char('}');
}

// Packed time and date words, fields as stored.
void put_time_fields(Line* line, uint16_t time) {
    line->put("\"hour\": ");
    line->put_unsigned(packed_hour(time));
    line->put(", \"minute\": ");
    line->put_unsigned(packed_minute(time));
    line->put(", \"second\": ");
    line->put_unsigned(packed_second(time));
}
void put_date_fields(Line* line, uint16_t date) {
    line->put("\"year\": ");
    line->put_unsigned(packed_year(date));
    line->put(", \"month\": ");
    line->put_unsigned(packed_month(date));
    line->put(", \"day\": ");
    line->put_unsigned(packed_day(date));
}
void put_time(Line* line, uint16_t time) {
    line->put_char('{');
    put_time_fields(line, time);
    line->put_char('}');
}
void put_date(Line* line, uint16_t date) {
    line->put_char('{');
    put_date_fields(line, date);
    line->put_char('}');
}

void close_array() {
    if (open_array == LISTING_NONE) return;
    report_document("\n  ]", 4);
    open_array = LISTING_NONE;
}

void open_listing(Listing listing) {
    Line line;
    line.put(",\n  \"");
    line.put(listing_key(listing));
    line.put("\": [");
    line.flush();
    open_array = listing;
    first_element = true;
    pending = LISTING_NONE;
}

// Each element on a line of its own, after a comma but for the first.
void begin_element(Line* line) {
    line->put(first_element ? "\n    {" : ",\n    {");
    first_element = false;
}

void file_stamp(const FileStamp& stamp) {
    Line line;
    line.put(",\n  \"file\": \"");
    put_word_text(&line, stamp.name);
    line.put_char('"');
    if (stamp.line_tag_length != 0) {
        line.put(",\n  \"line_tag\": \"");
        put_word_text(&line, stamp.line_tag);
        line.put_char('"');
    }
    // A stamp the platform could not give: every field 0.
    line.put(",\n  \"last_modified\": {");
    if (!stamp.known) {
        line.put(
            "\"year\": 0, \"month\": 0, \"day\": 0, \"hour\": 0, \"minute\": 0, \"second\": 0");
    } else {
        put_date_fields(&line, stamp.date);
        line.put(", ");
        put_time_fields(&line, stamp.time);
    }
    line.put_char('}');
    line.flush();
}

void not_load_module() {}

void header(const LoadModuleHeader& h) {
    Line line;
    line.put(",\n  \"header\": {\n    \"module_name\": ");
    put_module_string(&line, h.module_name, h.module_name_length);
    line.put(",\n    \"linker_version\": ");
    put_version(&line, h.linker_version);
    line.put(",\n    \"format_version\": ");
    put_version(&line, h.format_version);
    line.put(",\n    \"latest_format\": ");
    line.put(h.latest_format ? "true" : "false");
    line.put(",\n    \"link_time\": ");
    put_time(&line, h.link_time);
    line.put(",\n    \"link_date\": ");
    put_date(&line, h.link_date);
    line.put(",\n    \"version_number\": ");
    line.put_unsigned(h.version_number);
    line.put(",\n    \"data_segment_size\": ");
    line.put_unsigned(h.data_segment_size);
    line.put(",\n    \"init_pointer_count\": ");
    line.put_unsigned(h.init_pointer_count);
    line.put(",\n    \"attribute_flags\": ");
    line.put_unsigned(h.attribute_flags);
    // The names of the bits set, in the order of the report's lines.
    line.put(",\n    \"attribute_flag_names\": [");
    bool first_flag = true;
    for (const AttributeFlag& flag : kAttributeFlags) {
        if (!(h.attribute_flags & flag.bit)) continue;
        line.put(first_flag ? "\"" : ", \"");
        line.put(flag.name);
        line.put_char('"');
        first_flag = false;
    }
    line.put_char(']');
    line.put(",\n    \"code_section_count\": ");
    line.put_unsigned(code_section_count_stated(h.code_section_count));
    line.put(",\n    \"code_sections_listed\": ");
    line.put_unsigned(static_cast<uint32_t>(code_sections_listed(h.code_section_count)));
    line.put(",\n    \"directory_offset\": ");
    line.put_unsigned(h.directory_offset);
    line.put(",\n    \"symbol_table_offset\": ");
    line.put_unsigned(h.symbol_table_offset);
    line.put("\n  }");
    line.flush();
}

void code_section_count(int16_t) {
    open_listing(LISTING_CODE_SECTIONS);
}

void code_section(const CodeSectionEntry& e) {
    Line line;
    begin_element(&line);
    line.key("number", true);
    line.put_signed(e.number);
    line.key("section_name");
    put_module_string(&line, e.section_name, e.section_name_length);
    line.key("section_length");
    line.put_unsigned(e.section_length);
    line.key("resident");
    line.put(e.resident ? "true" : "false");
    line.key("nocache");
    line.put(e.nocache ? "true" : "false");
    line.put_char('}');
    line.flush();
}

void listing_opened(Listing listing) {
    close_array();
    pending = listing;
}

void no_table(Listing listing) {
    Line line;
    line.put(",\n  \"");
    line.put(listing_key(listing));
    line.put("\": null");
    line.flush();
    pending = LISTING_NONE;
}

void directory_opened() {
    listing_opened(LISTING_DIRECTORY);
}
void no_directory() {
    no_table(LISTING_DIRECTORY);
}
void directory_head(const DirectoryHead&) {
    open_listing(LISTING_DIRECTORY);
}

void directory_entry(const DirectoryEntry& e) {
    Line line;
    begin_element(&line);
    line.key("sect", true);
    line.put_signed(e.sect);
    line.key("mod_name");
    put_module_string(&line, e.mod_name, e.mod_name_length);
    line.key("fl");
    line.put_unsigned(e.fl);
    line.key("c_len");
    line.put_unsigned(e.c_len);
    line.key("d_len");
    line.put_unsigned(e.d_len);
    line.key("mod_time");
    put_time(&line, e.mod_time);
    line.key("mod_date");
    put_date(&line, e.mod_date);
    line.key("ver");
    if (e.has_version) {  // else the text leaves the column blank
        line.put("{\"major\": ");
        line.put_unsigned(e.version_major);
        line.put(", \"minor\": ");
        line.put_unsigned(e.version_minor);
        line.put_char('}');
    } else {
        line.put("null");
    }
    line.put_char('}');
    line.flush();
}

void symbol_table_opened() {
    listing_opened(LISTING_SYMBOLS);
}
void no_symbol_table() {
    no_table(LISTING_SYMBOLS);
}
void symbol_table_head(const SymbolTableHead&) {
    open_listing(LISTING_SYMBOLS);
}

void read_failure(bool failed) {
    input_failure = failed ? kReadErrorText : kEndOfFileText;
    text_read_failure(failed);
}

void symbol(const SymbolRecord& r) {
    Line line;
    begin_element(&line);
    line.key("fl", true);
    line.put_unsigned(r.fl);
    line.key("iC");
    line.put_unsigned(r.iC);
    line.key("sect");
    line.put_unsigned(r.sect);
    line.key("offs");
    line.put_unsigned(r.offs);
    line.key("ownx");
    line.put_unsigned(r.ownx);
    line.key("symbol_name");
    put_module_string(&line, r.symbol_name, r.symbol_name_text_length);
    line.put_char('}');
    line.flush();
}

}  // namespace

const ReportRenderer kJsonReport = {
    file_stamp,       not_load_module,   header,         code_section_count, code_section,
    directory_opened, no_directory,      directory_head, directory_entry,    symbol_table_opened,
    no_symbol_table,  symbol_table_head, symbol,         read_failure,
};

void json_report_begin(const char* version) {
    open_array = LISTING_NONE;
    pending = LISTING_NONE;
    input_failure = kReadErrorText;
    Line line;
    line.put("{\n  \"program\": \"lmreport\",\n  \"version\": \"");
    line.put(version);
    line.put_char('"');
    line.flush();
}

void json_report_file(const char* name, const char* extension) {
    Line line;
    line.put(",\n  \"file\": \"");
    put_word_text(&line, name);
    put_word_text(&line, extension);
    line.put_char('"');
    line.flush();
}

const char* json_input_failure() {
    return input_failure;
}

void json_report_end(int error_number, const char* message, const char* more, const char* last) {
    close_array();
    // A listing whose table is present but failed before its first record.
    if (pending != LISTING_NONE) {
        open_listing(pending);
        close_array();
    }
    Line line;
    if (error_number == 0) {
        line.put(",\n  \"error\": null");
    } else {
        line.put(",\n  \"error\": {\"number\": ");
        line.put_signed(error_number);
        line.put(", \"message\": \"");
        put_word_text(&line, message);
        put_word_text(&line, more);
        put_word_text(&line, last);
        line.put("\"}");
    }
    line.put(",\n  \"status\": ");
    line.put_signed(error_number);
    line.put("\n}\n");
    line.flush();
}

const char* json_failure_description(int error_number) {
    switch (error_number) {
        case kErrorHeaderSeek:
            return "The input cannot be positioned at its start";
        case kErrorOutput:
            return "The report could not be written to standard output";
        case kErrorSectionSeek:
            return "A code section entry cannot be positioned";
        case kErrorDirectorySeek:
            return "The object module directory cannot be positioned";
        case kErrorDirectoryRead:
            return "The directory's head or one of its entries is cut short";
        case kErrorDirectoryMark:
            return "The directory does not begin with its mark 0xBBBB";
        case kErrorSymbolSeek:
            return "The symbol table cannot be positioned";
        case kErrorSymbolHead:
            return "The symbol table's head of 6 bytes is cut short";
        case kErrorSymbolMark:
            return "The symbol table does not begin with its mark 0xCCCC";
        case kErrorSymbolWords:
            return "The word table cannot be passed over";
        case kErrorSymbolFirst:
            return "The byte after the word table is missing";
        case kErrorSymbolFiller:
            return "The byte after a zero filler byte is missing";
        case kErrorSymbolLength:
            return "A symbol's name is longer than 31 characters";
        case kErrorSymbolRecord:
            return "A symbol record, with the byte that follows it, is cut short";
        case kErrorSymbolLast:
            return "The byte after the last symbol record is not zero";
        case kErrorSymbolEndRead:
            return "The end mark is cut short";
        case kErrorSymbolEnd:
            return "The end mark is not 0xEEEE";
        default:
            return "The report failed";
    }
}
