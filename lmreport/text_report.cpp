// The plain-text report; see text_report.h.
#include "text_report.h"

#include <cstdint>
#include <cstring>

#include "banner.h"
#include "errors.h"
#include "report.h"
#include "report_fields.h"

namespace {

// Turns each event of a run into lines of text as it arrives and keeps little between calls:
// whether counts take fixed columns, and where a listing stands on its page. input_stamp settles
// the first, so it has to come before the lines that print counts; a listing's head settles the
// second, so it has to come before the first entry. The banner, read failures and the closing
// error line go to the channel given at construction. A page holds 60 entry lines, its column
// header not counted.
constexpr int kListingPageLines = 60;

// The form feed and two newlines that begin a listing.
void listing_open(ReportOutput& output) {
    report<"\f\n\n">(output, CHANNEL_PLAIN);
}

// The column widths are those of kDirectoryLine: mod-time-stamp spans 14 characters, as HH:MM, a
// blank and MM/DD/YY do. A change to either text needs the same change in the other.
const char kDirectoryColumns[] = " sect mod-name  fl  c-len d-len   mod-time-stamp    ver\n";
const char kSymbolColumns[] = " fl iC sect offs ownx symbol-name\n";

// A code section's residence words after its length, a field of its own:
// one copy of fixed size from a table, whose bytes past the words the rest
// of the line writes over.
struct ResidenceText {
    // One more than the longest words, which take 19. put writes all 20 bytes whatever the index,
    // so that much room must be there even when the words are empty.
    static constexpr unsigned kMost = 20;
    unsigned index;  // 2 when resident, + 1 when nocache
    char* put(char* at) const {
        static constexpr char kWords[4][kMost + 1] = {"", " (nocache)", " (resident)",
                                                      " (resident nocache)"};
        static constexpr unsigned char kLengths[4] = {0, 10, 11, 19};
        __builtin_memcpy(at, kWords[index], kMost);
        // Only the words count as written: for index 1 the line goes on at byte 10, over the zeros
        // copied behind " (nocache)".
        return at + kLengths[index];
    }
};

// The two flags add up to the row of kWords: resident alone gives 2, both give 3, " (resident
// nocache)".
ResidenceText residence_text(const CodeSectionEntry& entry) {
    return {(entry.resident ? 2u : 0u) + (entry.nocache ? 1u : 0u)};
}

}  // namespace

void TextReport::listing_start(const char* column_header) {
    page_.column_header = column_header;
    // One, not 60, so that the first entry counts it down to 0 and brings out the header. Nothing
    // is printed here, so a listing without entries shows no header.
    page_.lines_left = 1;
}

// Runs before the entry's own record is started, so that the header stands above the entry. After
// a header the count is 60 again: entries 2 to 60 bring it down to 1, and the 61st reaches 0.
void TextReport::listing_next_line() {
    if (--page_.lines_left == 0) {
        page_.lines_left = kListingPageLines;
        report<"%s">(output_, CHANNEL_TAGGED, page_.column_header);
    }
}

void TextReport::begin() {
    report<kBanner>(output_, message_channel_);
}

void TextReport::no_filename() {
    report<"%s\n">(output_, message_channel_, error_text(kErrorNoFilename));
}

void TextReport::open_failure(const char* name, const char* extension) {
    // On standard output, then its copy formatted for standard error, so
    // that where only one of them is a terminal the name is masked there
    // alone.
    for (int channel = message_channel_ == CHANNEL_ECHO ? CHANNEL_TAGGED : CHANNEL_COPY;;
         channel = CHANNEL_COPY) {
        // The extension is the one open_input would add, empty where the name has its own: FOO is
        // reported as FOO.LM, FOO.BIN as it was typed.
        report<"%s %s%s\n">(output_, channel, error_text(kErrorOpen),
                            NameString{name, static_cast<unsigned>(strlen(name))}, extension);
        // The copy is the last pass, and also the first where the message channel is not
        // CHANNEL_ECHO, so the line is then written once.
        if (channel == CHANNEL_COPY) return;
    }
}

void TextReport::input_stamp(const InputStamp& stamp) {
    // From here on CountWords and PluralSuffix follow the tag; without one the counts are in
    // words.
    tagged_ = stamp.line_tag_length != 0;
    report<"\n">(output_, CHANNEL_PLAIN);
    report<"File %s last modified at %s %s\n\n">(output_, CHANNEL_TAGGED,
                                                 NameString{stamp.name, stamp.name_length},
                                                 TimeText{stamp.time}, DateText{stamp.date});
}

void TextReport::not_load_module() {
    report<"%s\n">(output_, CHANNEL_TAGGED, error_text(kErrorNotLoadModule));
}

void TextReport::header(const LoadModuleHeader& header) {
    report<"Load Module: %s\n\n">(output_, CHANNEL_TAGGED,
                                  name_text(header.module_name, header.module_name_length));
    report<" - created by LINKER (V%d.%u) at %s %s\n">(
        output_, CHANNEL_TAGGED, header.linker_version.major, header.linker_version.minor,
        TimeText{header.link_time}, DateText{header.link_date});
    report<" - this is a format %d.%u load module%s\n">(
        output_, CHANNEL_TAGGED, header.format_version.major, header.format_version.minor,
        header.latest_format ? "" : " (NOT THE LATEST VERSION)");
    if (header.version_number != 0)
        report<" - the version number is %u\n">(output_, CHANNEL_TAGGED,
                                                static_cast<unsigned>(header.version_number));
    // Both fields take the same count and flag, so that number and noun agree: 0 gives "no bytes",
    // 1 "just 1 byte", 512 "512 bytes". With a tag, 1 gives "    1 bytes", which keeps the columns
    // fixed.
    report<" - data segment size is %s byte%s\n">(output_, CHANNEL_TAGGED,
                                                  CountWords{header.data_segment_size, tagged_},
                                                  PluralSuffix{header.data_segment_size, tagged_});
    report<" - the data segment has %s initialized data pointer%s\n">(
        output_, CHANNEL_TAGGED, CountWords{header.init_pointer_count, tagged_},
        PluralSuffix{header.init_pointer_count, tagged_});
    report<" - attribute flags are 0x%02X\n">(output_, CHANNEL_TAGGED,
                                              static_cast<unsigned>(header.attribute_flags));
    // Bits that no row of the table covers show only in the hex value above.
    for (const AttributeFlag& flag : kAttributeFlags) {
        if (header.attribute_flags & flag.bit)
            report<"     %s\n">(output_, CHANNEL_TAGGED, flag.meaning);
    }
}

void TextReport::code_section_count(int16_t count) {
    uint16_t stated = code_section_count_stated(count);
    report<" - The load module contains %s code section%s:\n">(
        output_, CHANNEL_TAGGED, CountWords{stated, tagged_}, PluralSuffix{stated, tagged_});
}

void TextReport::code_section(const CodeSectionEntry& entry) {
    // The sink needs a statement of its own, since format_line, nested in the arguments of
    // report_record_end, writes from its position.
    FormatSink* sink = report_record_start<kCodeSectionLine>(output_);
    report_record_end(
        output_, sink,
        format_line<kCodeSectionLine>(
            sink, sink->at, entry.number, name_text(entry.section_name, entry.section_name_length),
            CountWords{entry.section_length, tagged_}, PluralSuffix{entry.section_length, tagged_},
            residence_text(entry)));
}

void TextReport::directory_opened() {
    listing_open(output_);
}

void TextReport::no_directory() {
    report<"** no object module directory in load module **\n">(output_, CHANNEL_TAGGED);
}

void TextReport::directory_head(const DirectoryHead&) {
    listing_start(kDirectoryColumns);
}

// The time, date and version fields refer to the entry rather than copy it, so it must stay
// unchanged until format_line returns.
void TextReport::directory_entry(const DirectoryEntry& entry) {
    listing_next_line();
    FormatSink* sink = report_record_start<kDirectoryLine>(output_);
    report_record_end(
        output_, sink,
        format_line<kDirectoryLine>(
            sink, sink->at, static_cast<int>(entry.sect),
            name_text(entry.mod_name, entry.mod_name_length), static_cast<unsigned>(entry.fl),
            static_cast<unsigned>(entry.c_len), static_cast<unsigned>(entry.d_len),
            TimeText{entry.mod_time}, DateText{entry.mod_date}, VersionText{entry}));
}

// Called before the table's offset is looked at, so the form feed also precedes the line that says
// there is no table.
void TextReport::symbol_table_opened() {
    listing_open(output_);
}

void TextReport::no_symbol_table() {
    report<"** no symbol table in load module **\n">(output_, CHANNEL_TAGGED);
}

void TextReport::symbol_table_head(const SymbolTableHead&) {
    listing_start(kSymbolColumns);
}

// The fields are passed in the order of kSymbolColumns, which is not the order they have in the
// file: there iC comes first and fl last before the name.
void TextReport::symbol(const SymbolRecord& record) {
    listing_next_line();
    FormatSink* sink = report_record_start<kSymbolLine>(output_);
    report_record_end(output_, sink,
                      format_line<kSymbolLine>(
                          sink, sink->at, static_cast<unsigned>(record.fl),
                          static_cast<unsigned>(record.iC), static_cast<unsigned>(record.sect),
                          static_cast<unsigned>(record.offs), static_cast<unsigned>(record.ownx),
                          name_text(record.symbol_name, record.symbol_name_text_length)));
}

void TextReport::read_failure(bool failed) {
    report<"*** %s%s\n">(output_, message_channel_, failed ? kReadErrorText : kEndOfFileText,
                         kInputErrorTail);
}

// The number is padded to three digits, so 18 is shown as "Error 018 ..."; a complete report, with
// 0, gets no such line.
void TextReport::end(int error_number) {
    if (error_number != 0) report<"Error %03d ...\n">(output_, message_channel_, error_number);
}
