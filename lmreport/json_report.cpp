// The JSON report; see json_report.h.
#include "json_report.h"

#include <cstdint>

#include "errors.h"
#include "report_fields.h"

namespace {

// A version word as its major (signed) and minor numbers.
void put_version(JsonWriter& w, uint16_t word) {
    // A word of 0x0105 gives {"major": 1, "minor": 5}. The major number needs the signed writer,
    // as a high byte of 0x80 or more is negative.
    w.begin_object(false);
    w.key("major");
    w.signed_value(version_major(word));
    w.key("minor");
    w.small_value(static_cast<uint16_t>(version_minor(word)));
    w.end();
}

// Packed time and date words, fields as stored: inlined, so that the
// writer's place stays in a register in the directory's elements.
__attribute__((always_inline)) inline void put_time_fields(JsonWriter& w, uint16_t time) {
    w.record_key("hour");
    w.small_value(static_cast<uint16_t>(packed_hour(time)));
    w.record_key("minute");
    w.small_value(static_cast<uint16_t>(packed_minute(time)));
    // Seconds are stored halved, so a stored 29 comes out as 58 and odd seconds cannot occur.
    w.record_key("second");
    w.small_value(static_cast<uint16_t>(packed_second(time)));
}
__attribute__((always_inline)) inline void put_date_fields(JsonWriter& w, uint16_t date) {
    w.record_key("year");
    w.small_value(static_cast<uint16_t>(packed_year(date)));
    w.record_key("month");
    w.small_value(static_cast<uint16_t>(packed_month(date)));
    w.record_key("day");
    w.small_value(static_cast<uint16_t>(packed_day(date)));
}

// The same once a run, a call each.
__attribute__((noinline)) void put_time_once(JsonWriter& w, uint16_t time) {
    put_time_fields(w, time);
}
__attribute__((noinline)) void put_date_once(JsonWriter& w, uint16_t date) {
    put_date_fields(w, date);
}

// A record's time and date objects: inline, or through the calls above
// where the writer is compact.
__attribute__((always_inline)) inline void put_time(JsonWriter& w, uint16_t time) {
    // The helpers write members only, so the object is opened and closed here. In a directory
    // entry it is the fourth level, after the document, the array and the entry, and JsonDocument
    // has four: nothing may nest inside it.
    w.begin_object(false);
    if constexpr (!kJsonCompact) {
        put_time_fields(w, time);
    } else {
        put_time_once(w, time);
    }
    w.end();
}
__attribute__((always_inline)) inline void put_date(JsonWriter& w, uint16_t date) {
    w.begin_object(false);
    if constexpr (!kJsonCompact) {
        put_date_fields(w, date);
    } else {
        put_date_once(w, date);
    }
    w.end();
}

// The room of a part that holds no text of unbounded length.
constexpr unsigned kPartRoom = kJsonPieceSize;

// Whatever is not one of the first two gets the symbols key, so LISTING_NONE must not be passed.
void put_listing_key(JsonWriter& w, JsonReport::Listing listing) {
    if (listing == JsonReport::LISTING_CODE_SECTIONS) {
        w.key("code_sections");
    } else if (listing == JsonReport::LISTING_DIRECTORY) {
        w.key("directory");
    } else {
        w.key("symbols");
    }
}

}  // namespace

// Must run before the other methods that write: the sink is null until set here, and a JsonWriter
// uses it as soon as it is made. The outermost object stays open, its level kept in document_ by
// done(), until end() closes it.
void JsonReport::begin() {
    document_.sink = report_document_sink();
    JsonWriter w(document_, kPartRoom);
    w.begin_object(true);
    w.key("program");
    w.plain_string("lmreport");
    w.key("version");
    w.texts(kPartRoom, version_);
    w.done();
    report_document_done();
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
    JsonWriter w(document_, kPartRoom);
    w.key("file");
    w.texts(kPartRoom, stamp.name);
    // Without a tag the key is left out, not written as an empty string.
    if (stamp.line_tag_length != 0) {
        w.key("line_tag");
        w.texts(kPartRoom, stamp.line_tag);
    }
    // A stamp the platform could not give: every field 0.
    w.key("last_modified");
    w.begin_object(false);
    // A zero date word comes out as year 1980, month 0, day 0, since the year counts from 1980.
    put_date_once(w, stamp.known ? stamp.date : 0);
    put_time_once(w, stamp.known ? stamp.time : 0);
    w.end();
    w.done();
    report_document_done();
}

// Nothing is written here; the document tells of this failure through the error number given to
// end().
void JsonReport::not_load_module() {}

void JsonReport::header(const LoadModuleHeader& h) {
    // Values are written without a test for room, so a key added below counts against the 640
    // bytes of its piece, which ends at more_room.
    JsonWriter w(document_, kPartRoom);
    w.key("header");
    w.begin_object(true);
    w.key("module_name");
    w.module_string(h.module_name, h.module_name_length);
    w.key("linker_version");
    put_version(w, h.linker_version);
    w.key("format_version");
    put_version(w, h.format_version);
    w.key("latest_format");
    w.bool_value(h.latest_format);
    w.key("link_time");
    w.begin_object(false);
    put_time_once(w, h.link_time);
    w.end();
    w.key("link_date");
    w.begin_object(false);
    put_date_once(w, h.link_date);
    w.end();
    w.key("version_number");
    w.small_value(h.version_number);
    w.key("data_segment_size");
    w.small_value(h.data_segment_size);
    w.key("init_pointer_count");
    w.small_value(h.init_pointer_count);
    w.key("attribute_flags");
    w.small_value(h.attribute_flags);
    w.more_room(kPartRoom);  // the names of the flags take a part's room
    // The names of the bits set, in the order of the report's lines.
    w.key("attribute_flag_names");
    w.begin_array(false);
    for (const AttributeFlag& flag : kAttributeFlags) {
        // Bits missing from kAttributeFlags show only in the number above; with no known bit set
        // the array is [].
        if (h.attribute_flags & flag.bit) w.plain_string(flag.name);
    }
    w.end();
    w.key("code_section_count");
    w.small_value(code_section_count_stated(h.code_section_count));
    w.key("code_sections_listed");
    w.unsigned_value(static_cast<uint32_t>(code_sections_listed(h.code_section_count)));
    w.key("directory_offset");
    w.unsigned_value(h.directory_offset);
    w.key("symbol_table_offset");
    w.unsigned_value(h.symbol_table_offset);
    w.end();
    w.done();
    report_document_done();
}

// Writes the key and leaves the array open across calls, so that later records become its
// elements. Clearing pending_ keeps end() from writing the same key again.
void JsonReport::open_listing(Listing listing) {
    JsonWriter w(document_, kPartRoom);
    put_listing_key(w, listing);
    w.begin_array(true);
    w.done();
    report_document_done();
    array_open_ = true;
    pending_ = LISTING_NONE;
}

void JsonReport::close_array() {
    // Lets callers close without knowing whether a listing was begun.
    if (!array_open_) return;
    JsonWriter w(document_, kPartRoom);
    w.end();
    w.done();
    report_document_done();
    array_open_ = false;
}

// Opens the array at once, without closing an earlier one, so no other listing may be open. The
// count is ignored because header() has written it.
void JsonReport::code_section_count(int16_t) {
    open_listing(LISTING_CODE_SECTIONS);
}

void JsonReport::code_section(const CodeSectionEntry& e) {
    JsonWriter w(document_, kPartRoom);
    // As a member of the open array, the object gets the comma after the element before it, a new
    // line and four blanks for depth 2. Outside an array it would have neither key nor comma.
    w.begin_object(false);
    w.record_key("number");
    w.small_signed_value(static_cast<int16_t>(e.number));
    w.record_key("section_name");
    w.module_string(e.section_name, e.section_name_length);
    w.record_key("section_length");
    w.small_value(e.section_length);
    w.record_key("resident");
    w.bool_value(e.resident);
    w.record_key("nocache");
    w.bool_value(e.nocache);
    w.end();
    w.done();
    report_document_done();
}

// The key waits in pending_ because its value is not yet known: no_table makes it null, the
// table's head makes it an array, and a failure before the head leaves it to end().
void JsonReport::listing_opened(Listing listing) {
    close_array();
    pending_ = listing;
}

void JsonReport::no_table(Listing listing) {
    JsonWriter w(document_, kPartRoom);
    put_listing_key(w, listing);
    // Null tells a module without the table from one whose table is present but lists nothing,
    // which gets an empty array.
    w.null_value();
    w.done();
    report_document_done();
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
    JsonWriter w(document_, kPartRoom);
    w.begin_object(false);
    w.record_key("sect");
    w.small_signed_value(e.sect);
    w.record_key("mod_name");
    w.module_string(e.mod_name, e.mod_name_length);
    w.record_key("fl");
    w.small_value(e.fl);
    w.record_key("c_len");
    w.small_value(e.c_len);
    w.record_key("d_len");
    w.small_value(e.d_len);
    w.record_key("mod_time");
    put_time(w, e.mod_time);
    w.record_key("mod_date");
    put_date(w, e.mod_date);
    w.record_key("ver");
    if (e.has_version) {  // else the text leaves the column blank
        w.begin_object(false);
        w.record_key("major");
        w.small_value(e.version_major);
        w.record_key("minor");
        w.small_value(e.version_minor);
        w.end();
    } else {
        // The key stays, with null, so that directory elements have the same keys with or without
        // a version.
        w.null_value();
    }
    w.end();
    w.done();
    report_document_done();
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
    JsonWriter w(document_, kPartRoom);
    w.begin_object(false);
    w.record_key("fl");
    w.small_value(r.fl);
    w.record_key("iC");
    w.small_value(r.iC);
    w.record_key("sect");
    w.small_value(r.sect);
    w.record_key("offs");
    w.small_value(r.offs);
    w.record_key("ownx");
    w.small_value(r.ownx);
    w.record_key("symbol_name");
    // The length must keep to module_string's limit of 80 bytes, an eighth of the piece.
    w.module_string(r.symbol_name, r.symbol_name_text_length);
    w.end();
    w.done();
    report_document_done();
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
    // An open array and a pending listing never occur together, since opening either way clears
    // the other; at most one of these two steps writes.
    close_array();
    // A listing whose table is present but failed before its first record.
    if (pending_ != LISTING_NONE) {
        // Gives the listing an empty array, so a table that failed early still has its key.
        open_listing(pending_);
        close_array();
    }
    JsonWriter w(document_, kPartRoom);
    if (failed_name_ != nullptr) {
        w.key("file");
        w.texts(kPartRoom, failed_name_, failed_extension_);
    }
    w.key("error");
    if (error_number == 0) {
        w.null_value();
    } else {
        w.begin_object(false);
        w.key("number");
        w.signed_value(error_number);
        w.key("message");
        // These two messages need read_failure to have come first, as report_header does before it
        // returns kErrorHeaderRead.
        if (error_number == kErrorHeaderRead || error_number == kErrorSectionRead) {
            w.texts(kPartRoom, input_failure_, kInputErrorTail);
        } else if (error_number == kErrorOpen) {
            // The words of the text report's line.
            w.texts(kPartRoom, error_text(kErrorOpen), " ", failed_name_, failed_extension_);
        } else {
            w.texts(kPartRoom, error_text(error_number));
        }
        w.end();
    }
    w.key("status");
    w.signed_value(error_number);
    // Closes the object begin() opened, so no member can follow.
    w.end();
    w.line_end();
    w.done();
    report_document_done();
}
