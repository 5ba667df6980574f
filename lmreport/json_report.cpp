// The JSON report; see json_report.h.
#include "json_report.h"

#include <cstdint>

#include "errors.h"
#include "json_text.h"
#include "report_fields.h"

namespace {

// A directory entry's version as an object, or null where it has none (the
// text leaves the column blank); a field of its own.
struct JsonVersion {
    static constexpr unsigned kMost = 28;  // {"major": 63, "minor": 1023}
    bool has_version;
    unsigned major;
    unsigned minor;
    char* put(char* at) const {
        if (!has_version) {
            __builtin_memcpy(at, "null", 4);
            return at + 4;
        }
        __builtin_memcpy(at, "{\"major\": ", 10);
        at = put_decimal16(at + 10, major);
        __builtin_memcpy(at, ", \"minor\": ", 11);
        at = put_decimal16(at + 11, minor);
        *at = '}';
        return at + 1;
    }
};

// The year of the input's stamp: 0 for a date word of 0, which is no date
// (month 0, day 0 of 1980, shown as 00/00/80) but the system's answer that
// it could give none, so that such a stamp has every field of its date 0,
// and every field 0 where the system could give no time either.
unsigned stamp_year(const PackedDate& date) {
    return date.year == 1980 && date.month == 0 && date.day == 0 ? 0u : date.year;
}

void open_listing_key(JsonDocument& document, JsonReport::Listing listing) {
    if (listing == JsonReport::LISTING_CODE_SECTIONS) {
        json_open<"\"code_sections\": [">(document, true);
    } else if (listing == JsonReport::LISTING_DIRECTORY) {
        json_open<"\"directory\": [">(document, true);
    } else {
        json_open<"\"symbols\": [">(document, true);
    }
}

}  // namespace

// The keys are values, so that the program holds one format of each kind.
void command_line_text(JsonDocument& document, const char* key, const char* text,
                       const char* extension) {
    json_member<"\"%s\": %s">(document, key, JsonText{text, extension});
    if (!utf8_text(text))
        json_member<"\"%s_bytes\": %s">(document, key, JsonBytes{{text, extension}});
}

JsonText error_message(int error_number, const char* input_failure, const char* failed_name,
                       const char* failed_extension) {
    if (error_number == kErrorHeaderRead || error_number == kErrorSectionRead)
        return {input_failure, kInputErrorTail};
    // The words of the text report's line.
    if (error_number == kErrorOpen)
        return {error_text(kErrorOpen), " ", failed_name, failed_extension};
    return {error_text(error_number)};
}

void error_and_status(JsonDocument& document, int error_number, const JsonText& message) {
    if (error_number == 0) {
        json_member<
            "\"error\": null\n"
            "\"status\": 0">(document);
    } else {
        json_member<
            "\"error\": {\"number\": %d, \"message\": %s}\n"
            "\"status\": %d">(document, error_number, message, error_number);
    }
}

void JsonReport::begin() {
    document_.sink = report_document_sink(output_);
    json_open<"{">(document_, true);
    json_member<
        "\"program\": \"lmreport\"\n"
        "\"version\": %s">(document_, JsonText{version_});
    report_document_done(output_);
}

void JsonReport::no_filename() {
    messages_.no_filename();
}

// Keeps the two pointers, not copies, because end() writes the name into the document; both texts
// must live until then.
void JsonReport::open_failure(const char* name, const char* extension) {
    failed_name_ = name;
    failed_extension_ = extension;
    messages_.open_failure(name, extension);
}

void JsonReport::input_stamp(const InputStamp& stamp) {
    command_line_text(document_, "file", stamp.name);
    if (stamp.line_tag_length != 0) command_line_text(document_, "line_tag", stamp.line_tag);
    json_member<
        "\"last_modified\": {\"year\": %u, \"month\": %u, \"day\": %u, \"hour\": %u, "
        "\"minute\": %u, \"second\": %u}">(document_, stamp_year(stamp.date), stamp.date.month,
                                           stamp.date.day, stamp.time.hour, stamp.time.minute,
                                           stamp.time.second);
    report_document_done(output_);
}

// Nothing is written here; the document tells of this failure through the error number given to
// end().
void JsonReport::not_load_module() {}

void JsonReport::header(const LoadModuleHeader& h) {
    json_open<"\"header\": {">(document_, true);
    json_member<
        "\"module_name\": %s\n"
        "\"linker_version\": {\"major\": %d, \"minor\": %u}\n"
        "\"format_version\": {\"major\": %d, \"minor\": %u}\n"
        "\"latest_format\": %s\n"
        "\"link_time\": {\"hour\": %u, \"minute\": %u, \"second\": %u}\n"
        "\"link_date\": {\"year\": %u, \"month\": %u, \"day\": %u}\n"
        "\"version_number\": %u\n"
        "\"data_segment_size\": %u\n"
        "\"init_pointer_count\": %u\n"
        "\"attribute_flags\": %u">(
        document_, json_name(h.module_name, h.module_name_length), h.linker_version.major,
        h.linker_version.minor, h.format_version.major, h.format_version.minor,
        JsonBool{h.latest_format}, h.link_time.hour, h.link_time.minute, h.link_time.second,
        h.link_date.year, h.link_date.month, h.link_date.day, unsigned{h.version_number},
        unsigned{h.data_segment_size}, unsigned{h.init_pointer_count}, unsigned{h.attribute_flags});
    // The names of the bits set, in the order of the report's lines.
    json_open<"\"attribute_flag_names\": [">(document_, false);
    for (const AttributeFlag& flag : kAttributeFlags) {
        if (h.attribute_flags & flag.bit) json_member<"\"%s\"">(document_, flag.name);
    }
    json_close(document_);
    json_member<
        "\"code_section_count\": %u\n"
        "\"code_sections_listed\": %d\n"
        "\"directory_offset\": %u\n"
        "\"symbol_table_offset\": %u">(
        document_, unsigned{code_section_count_stated(h.code_section_count)},
        code_sections_listed(h.code_section_count), unsigned{h.directory_offset},
        unsigned{h.symbol_table_offset});
    json_close(document_);
    report_document_done(output_);
}

void JsonReport::open_listing(Listing listing) {
    open_listing_key(document_, listing);
    report_document_done(output_);
    array_open_ = true;
    pending_ = LISTING_NONE;
}

void JsonReport::close_array() {
    if (!array_open_) return;
    json_close(document_);
    report_document_done(output_);
    array_open_ = false;
}

// Opens the array at once, without closing an earlier one, so no other listing may be open. The
// count is ignored because header() has written it.
void JsonReport::code_section_count(int16_t) {
    open_listing(LISTING_CODE_SECTIONS);
}

void JsonReport::code_section(const CodeSectionEntry& e) {
    json_element<
        "{\"number\": %d, \"section_name\": %s, \"section_length\": %u, "
        "\"resident\": %s, \"nocache\": %s}">(
        document_, static_cast<int16_t>(e.number), json_name(e.section_name, e.section_name_length),
        e.section_length, JsonBool{e.resident}, JsonBool{e.nocache});
    report_document_done(output_);
}

// The key waits in pending_ because its value is not yet known: no_table makes it null, the
// table's head makes it an array, and a failure before the head leaves it to end().
void JsonReport::listing_opened(Listing listing) {
    close_array();
    pending_ = listing;
}

void JsonReport::no_table(Listing listing) {
    if (listing == LISTING_DIRECTORY) {
        json_member<"\"directory\": null">(document_);
    } else {
        json_member<"\"symbols\": null">(document_);
    }
    report_document_done(output_);
    pending_ = LISTING_NONE;
}

void JsonReport::directory_opened() {
    listing_opened(LISTING_DIRECTORY);
}
void JsonReport::no_directory() {
    no_table(LISTING_DIRECTORY);
}
// The head's fields are not put in the document; its arrival only shows that the array can begin.
void JsonReport::directory_head(const DirectoryHead&) {
    open_listing(LISTING_DIRECTORY);
}

void JsonReport::directory_entry(const DirectoryEntry& e) {
    json_element<
        "{\"sect\": %d, \"mod_name\": %s, \"fl\": %u, \"c_len\": %u, \"d_len\": %u, "
        "\"mod_time\": {\"hour\": %u, \"minute\": %u, \"second\": %u}, "
        "\"mod_date\": {\"year\": %u, \"month\": %u, \"day\": %u}, \"ver\": %s}">(
        document_, e.sect, json_name(e.mod_name, e.mod_name_length), e.fl, e.c_len, e.d_len,
        e.mod_time.hour, e.mod_time.minute, e.mod_time.second, e.mod_date.year, e.mod_date.month,
        e.mod_date.day, JsonVersion{e.has_version, e.version_major, e.version_minor});
    report_document_done(output_);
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
    json_element<
        "{\"fl\": %u, \"iC\": %u, \"sect\": %u, \"offs\": %u, \"ownx\": %u, "
        "\"symbol_name\": %s}">(document_, r.fl, r.iC, r.sect, r.offs, r.ownx,
                                json_name(r.symbol_name, r.symbol_name_text_length));
    report_document_done(output_);
}

void JsonReport::read_failure(bool failed) {
    // Kept for end(), which joins it with kInputErrorTail to make the message.
    input_failure_ = failed ? kReadErrorText : kEndOfFileText;
    messages_.read_failure(failed);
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
    if (failed_name_ != nullptr)
        command_line_text(document_, "file", failed_name_, failed_extension_);
    error_and_status(document_, error_number,
                     error_message(error_number, input_failure_, failed_name_, failed_extension_));
    json_close(document_);
    format_into<"\n">(document_.sink);
    report_document_done(output_);
}
