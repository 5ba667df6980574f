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

using Listing = JsonReport::Listing;

const char* listing_key(Listing listing) {
    return listing == JsonReport::LISTING_CODE_SECTIONS ? "code_sections"
           : listing == JsonReport::LISTING_DIRECTORY   ? "directory"
                                                        : "symbols";
}

constexpr unsigned kNumberRoom = 11;  // "-2147483648"

}  // namespace

// A line of the document is gathered here and written in one piece. Every
// write makes its own room first: when the bytes would not fit, what the
// line holds goes out, so that no text, however long, can pass its end.
// The document is one stream of bytes, so a line written in parts reads
// the same. A symbol element, the longest of the records, fits whole.
struct JsonLine {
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

namespace {

using Line = JsonLine;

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

}  // namespace

void JsonReport::close_array() {
    if (open_array_ == LISTING_NONE) return;
    report_document("\n  ]", 4);
    open_array_ = LISTING_NONE;
}

void JsonReport::open_listing(Listing listing) {
    Line line;
    line.put(",\n  \"");
    line.put(listing_key(listing));
    line.put("\": [");
    line.flush();
    open_array_ = listing;
    first_element_ = true;
    pending_ = LISTING_NONE;
}

// Each element on a line of its own, after a comma but for the first.
void JsonReport::begin_element(Line* line) {
    line->put(first_element_ ? "\n    {" : ",\n    {");
    first_element_ = false;
}

void JsonReport::file_stamp(const FileStamp& stamp) {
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

void JsonReport::not_load_module() {}

void JsonReport::header(const LoadModuleHeader& h) {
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

void JsonReport::code_section_count(int16_t) {
    open_listing(LISTING_CODE_SECTIONS);
}

void JsonReport::code_section(const CodeSectionEntry& e) {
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

void JsonReport::listing_opened(Listing listing) {
    close_array();
    pending_ = listing;
}

void JsonReport::no_table(Listing listing) {
    Line line;
    line.put(",\n  \"");
    line.put(listing_key(listing));
    line.put("\": null");
    line.flush();
    pending_ = LISTING_NONE;
}

void JsonReport::directory_opened() {
    listing_opened(LISTING_DIRECTORY);
}
void JsonReport::no_directory() {
    no_table(LISTING_DIRECTORY);
}
void JsonReport::directory_head(const DirectoryHead&) {
    open_listing(LISTING_DIRECTORY);
}

void JsonReport::directory_entry(const DirectoryEntry& e) {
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

void JsonReport::symbol_table_opened() {
    listing_opened(LISTING_SYMBOLS);
}
void JsonReport::no_symbol_table() {
    no_table(LISTING_SYMBOLS);
}
void JsonReport::symbol_table_head(const SymbolTableHead&) {
    open_listing(LISTING_SYMBOLS);
}

void JsonReport::symbol(const SymbolRecord& r) {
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

void JsonReport::read_failure(bool failed) {
    input_failure_ = failed ? kReadErrorText : kEndOfFileText;
    messages_.read_failure(failed);
}

void JsonReport::begin() {
    Line line;
    line.put("{\n  \"program\": \"lmreport\",\n  \"version\": \"");
    line.put(version_);
    line.put_char('"');
    line.flush();
}

void JsonReport::no_filename() {
    messages_.no_filename();
}

void JsonReport::open_failure(const char* name, const char* extension) {
    failed_name_ = name;
    failed_extension_ = extension;
    messages_.open_failure(name, extension);
}

// Closes what is open, then the error (null for a complete run, else its
// number and the message as the text report prints it, or a description
// where it prints none of its own) and the status.
void JsonReport::end(int error_number) {
    messages_.end(error_number);
    close_array();
    // A listing whose table is present but failed before its first record.
    if (pending_ != LISTING_NONE) {
        open_listing(pending_);
        close_array();
    }
    Line line;
    if (failed_name_ != nullptr) {
        line.put(",\n  \"file\": \"");
        put_word_text(&line, failed_name_);
        put_word_text(&line, failed_extension_);
        line.put_char('"');
    }
    if (error_number == 0) {
        line.put(",\n  \"error\": null");
    } else {
        line.put(",\n  \"error\": {\"number\": ");
        line.put_signed(error_number);
        line.put(", \"message\": \"");
        if (error_number == kErrorHeaderRead || error_number == kErrorSectionRead) {
            put_word_text(&line, input_failure_);
            put_word_text(&line, kInputErrorTail);
        } else {
            put_word_text(&line, error_text(error_number));
            if (error_number == kErrorOpen) {
                put_word_text(&line, " ");
                put_word_text(&line, failed_name_);
                put_word_text(&line, failed_extension_);
            }
        }
        line.put("\"}");
    }
    line.put(",\n  \"status\": ");
    line.put_signed(error_number);
    line.put("\n}\n");
    line.flush();
}
