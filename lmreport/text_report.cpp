// The plain-text report; see text_report.h.
#include "text_report.h"

#include <cstdint>

#include "errors.h"
#include "format.h"
#include "listing.h"
#include "print_format.h"
#include "records.h"
#include "report.h"

namespace {

const char kProduct[] = "Vantorix(TM) for the PC-DOS(R) Environment";
const char kTitle[] = "Load Module Information, Version 1.17";
const char kNotice[] = "Free software under the MIT License; it comes with no warranty.";
const char kDirectoryColumns[] = " sect mod-name  fl  c-len d-len   mod-time-stamp    ver\n";
const char kSymbolColumns[] = " fl iC sect offs ownx symbol-name\n";

const char* residence_text(const CodeSectionEntry& entry) {
    if (entry.resident) return entry.nocache ? " (resident nocache)" : " (resident)";
    return entry.nocache ? " (nocache)" : "";
}

// The "ver" column: major.minor for words above 1000, else empty. Room for
// 63.1023, the longest text the rule gives.
void format_version(const DirectoryEntry& entry, char (&version_text)[8]) {
    char* end = version_text;
    if (entry.has_version) {
        end = put_decimal(end, entry.version_major);
        *end++ = '.';
        end = put_decimal(end, entry.version_minor);
    }
    *end = '\0';
}

}  // namespace

void TextReport::begin() {
    report(message_channel_, "%s %s\n%s\n", kProduct, kTitle, kNotice);
}

void TextReport::no_filename() {
    report(message_channel_, "%s\n", error_text(kErrorNoFilename));
}

void TextReport::open_failure(const char* name, const char* extension) {
    report(message_channel_, "%s %s%s\n", error_text(kErrorOpen), name, extension);
}

void TextReport::file_stamp(const FileStamp& stamp) {
    tagged_ = stamp.line_tag_length != 0;
    report(CHANNEL_PLAIN, "\n");
    char time_text[6], date_text[9];
    format_time(stamp.time, time_text);
    format_date(stamp.date, date_text);
    report(CHANNEL_TAGGED, "File %s last modified at %s %s\n\n", stamp.name, time_text, date_text);
}

void TextReport::not_load_module() {
    report(CHANNEL_TAGGED, "%s\n", error_text(kErrorNotLoadModule));
}

void TextReport::header(const LoadModuleHeader& header) {
    report(CHANNEL_TAGGED, "Load Module: %s\n\n", header.module_name);
    char time_text[6], date_text[9];
    format_time(header.link_time, time_text);
    format_date(header.link_date, date_text);
    report(CHANNEL_TAGGED, " - created by LINKER (V%d.%d) at %s %s\n",
           version_major(header.linker_version), version_minor(header.linker_version), time_text,
           date_text);
    report(CHANNEL_TAGGED, " - this is a format %d.%d load module%s\n",
           version_major(header.format_version), version_minor(header.format_version),
           header.latest_format ? "" : " (NOT THE LATEST VERSION)");
    if (header.version_number != 0)
        report(CHANNEL_TAGGED, " - the version number is %u\n",
               static_cast<unsigned>(header.version_number));
    char count_buffer[kCountBufferSize];
    const char* plural_suffix;
    const char* count_text =
        count_words(header.data_segment_size, tagged_, count_buffer, &plural_suffix);
    report(CHANNEL_TAGGED, " - data segment size is %s byte%s\n", count_text, plural_suffix);
    count_text = count_words(header.init_pointer_count, tagged_, count_buffer, &plural_suffix);
    report(CHANNEL_TAGGED, " - the data segment has %s initialized data pointer%s\n", count_text,
           plural_suffix);
    report(CHANNEL_TAGGED, " - attribute flags are 0x%02X\n",
           static_cast<unsigned>(header.attribute_flags));
    for (const AttributeFlag& flag : kAttributeFlags) {
        if (header.attribute_flags & flag.bit) report(CHANNEL_TAGGED, "     %s\n", flag.meaning);
    }
}

void TextReport::code_section_count(int16_t count) {
    char count_buffer[kCountBufferSize];
    const char* plural_suffix;
    const char* count_text =
        count_words(code_section_count_stated(count), tagged_, count_buffer, &plural_suffix);
    report(CHANNEL_TAGGED, " - The load module contains %s code section%s:\n", count_text,
           plural_suffix);
}

void TextReport::code_section(const CodeSectionEntry& entry) {
    char count_buffer[kCountBufferSize];
    const char* plural_suffix;
    const char* count_text =
        count_words(entry.section_length, tagged_, count_buffer, &plural_suffix);
    report<kCodeSectionLine>(CHANNEL_TAGGED, entry.number, entry.section_name, count_text,
                             plural_suffix, residence_text(entry));
}

void TextReport::directory_opened() {
    listing_open();
}

void TextReport::no_directory() {
    report(CHANNEL_TAGGED, "** no object module directory in load module **\n");
}

void TextReport::directory_head(const DirectoryHead&) {
    listing_start(&page_, kDirectoryColumns);
}

void TextReport::directory_entry(const DirectoryEntry& entry) {
    listing_next_line(&page_);
    char time_text[6], date_text[9];
    format_time(entry.mod_time, time_text);
    format_date(entry.mod_date, date_text);
    char version_text[8];
    format_version(entry, version_text);
    report<kDirectoryLine>(CHANNEL_TAGGED, static_cast<int>(entry.sect), entry.mod_name,
                           static_cast<unsigned>(entry.fl), static_cast<unsigned>(entry.c_len),
                           static_cast<unsigned>(entry.d_len), time_text, date_text, version_text);
}

void TextReport::symbol_table_opened() {
    listing_open();
}

void TextReport::no_symbol_table() {
    report(CHANNEL_TAGGED, "** no symbol table in load module **\n");
}

void TextReport::symbol_table_head(const SymbolTableHead&) {
    listing_start(&page_, kSymbolColumns);
}

void TextReport::symbol(const SymbolRecord& record) {
    listing_next_line(&page_);
    report<kSymbolLine>(CHANNEL_TAGGED, static_cast<unsigned>(record.fl),
                        static_cast<unsigned>(record.iC), static_cast<unsigned>(record.sect),
                        static_cast<unsigned>(record.offs), static_cast<unsigned>(record.ownx),
                        record.symbol_name);
}

void TextReport::read_failure(bool failed) {
    report(message_channel_, "*** %s%s\n", failed ? kReadErrorText : kEndOfFileText,
           kInputErrorTail);
}

void TextReport::end(int error_number) {
    if (error_number != 0) report(message_channel_, "Error %03d ...\n", error_number);
}
