// The expected texts; see expected_report.h.
#include "expected_report.h"

#include <cstdio>

#include "banner.h"
#include "errors.h"

namespace expected {

// The leading :: reaches the global kBanner; without it the name would mean the string being
// defined here, since a variable is in scope within its own initializer.
const std::string kBanner = ::kBanner.text;

// The tag goes in front of the File line alone. The blank line before it and the one after it stay
// untagged, so a tag of "T " gives an empty line, "T File ..." and another empty line.
std::string stamp(const std::string& name, const std::string& tag, const std::string& when) {
    return "\n" + tag + "File " + name + " last modified at " + when + "\n\n";
}

// A header with every count at zero. A count of zero reads "no" in the plain report, but as a
// number padded to five places in a tagged one, which is why the word is chosen once from the tag
// and used for both the segment size and the pointer count. The tag starts each line that has
// text; the blank line after the module name gets none.
std::string default_header(const std::string& name, const std::string& tag) {
    const std::string none = tag.empty() ? "no" : "    0";
    return tag + "Load Module: " + name + "\n\n" + tag +
           " - created by LINKER (V2.3) at 00:00 00/00/80\n" + tag +
           " - this is a format 1.11 load module\n" + tag + " - data segment size is " + none +
           " bytes\n" + tag + " - the data segment has " + none + " initialized data pointers\n" +
           tag + " - attribute flags are 0x00\n";
}

// The caller supplies the count already worded or padded, for example "    2" for a tagged report.
// The noun stays plural whatever the count, and no tag is added here.
std::string section_heading(const std::string& count_text) {
    return " - The load module contains " + count_text + " code sections:\n";
}

// Builds the plain and the tagged report from one table, so that the lines they share are written
// once. An empty tag selects the plain wording.
std::string payroll_report(const std::string& tag) {
    struct Line {
        const char* text;
        // Null where both reports use the same words. Otherwise the number is padded to five
        // places and the wording for a single item is dropped: "length just 1 byte" becomes
        // "length     1 bytes", and 4096 gains one space.
        const char* tagged;  // where the tagged report words it otherwise: its counts
    };
    // The table holds only pointers to literals, so it needs no other string to be built first and
    // the function can already run while this file's constants are being initialized.
    static const Line lines[] = {
        {"Load Module: PAYROLL\n", nullptr},
        {"\n", nullptr},
        {" - created by LINKER (V2.3) at 14:05 06/21/89\n", nullptr},
        {" - this is a format 1.11 load module\n", nullptr},
        {" - the version number is 3\n", nullptr},
        {" - data segment size is 4096 bytes\n", " - data segment size is  4096 bytes\n"},
        {" - the data segment has just 1 initialized data pointer\n",
         " - the data segment has     1 initialized data pointers\n"},
        {" - attribute flags are 0x41\n", nullptr},
        {"     has call trace tables\n", nullptr},
        {"     is the main load module\n", nullptr},
        {" - The load module contains 2 code sections:\n",
         " - The load module contains     2 code sections:\n"},
        {"    Code section  1:  MAINSEG - length 2048 bytes (resident)\n",
         "    Code section  1:  MAINSEG - length  2048 bytes (resident)\n"},
        {"    Code section  2:     UTIL - length just 1 byte\n",
         "    Code section  2:     UTIL - length     1 bytes\n"},
    };
    std::string report;
    for (const Line& line : lines) {
        // A blank line gets no tag, the same rule that default_header follows.
        if (line.text[0] != '\n') report += tag;
        // The other wording needs both a tag and an entry in the table; a tagged report falls back
        // to the plain text where the entry is null.
        report += !tag.empty() && line.tagged != nullptr ? line.tagged : line.text;
    }
    return report;
}

const std::string kPayrollReport = payroll_report();

// A form feed and two line ends, put before the column headings of both listings. It must stay
// defined above them, because strings in one file are initialized in the order they are written.
const std::string kListingOpener = "\f\n\n";
const std::string kDirectoryColumns = " sect mod-name  fl  c-len d-len   mod-time-stamp    ver\n";
const std::string kSymbolColumns = " fl iC sect offs ownx symbol-name\n";
const std::string kNoDirectory = "** no object module directory in load module **\n";
const std::string kNoSymbols = "** no symbol table in load module **\n";

// Lengths are decimal and the version is right-aligned. UTIL has no version, so its column is
// filled with spaces up to the line end; payroll_json gives the same entry as "ver": null.
const std::string kPayrollDirectory = kListingOpener + kDirectoryColumns +
                                      "    1 PAYMAIN   01   1536   512   13:58 06/20/89   1.17\n"
                                      "    1 TAXCALC   00    512  3584   09:12 05/02/89    1.2\n"
                                      "    2 UTIL      00      1     0   08:00 11/30/88       \n";

// The offsets here are hexadecimal, while payroll_json has them in decimal: 02B0 is 688 and 0010
// is 16. A change to one must be made in the other.
const std::string kPayrollSymbols = kListingOpener + kSymbolColumns +
                                    " 01 02 0001 0000 0004 MAIN\n"
                                    " 00 00 0001 02B0 0000 COMPUTE_TAX\n"
                                    " 00 00 0002 0010 0000 FORMAT_CHECK\n";

// Kept without a line end, because json_message returns the same text as a bare message.
const std::string kNoFilename = "No filename specified";
const std::string kNotLatestVersion = "(NOT THE LATEST VERSION)";
const std::string kNotEnoughMemory = "Not enough memory";

// The listings argument is cumulative: 0 gives neither listing, 1 adds the directory, 2 adds the
// symbols as well. The file name and tag are inserted as they are, so a backslash or quote in them
// must arrive already escaped for JSON.
std::string payroll_json(const std::string& file, const std::string& tag, int listings) {
    std::string doc = "{\n  \"program\": \"lmreport\",\n  \"version\": \"" PROJECT_VERSION_TEXT
                      "\",\n  \"file\": \"" +
                      file + "\",\n";
    // Without a tag the member is left out altogether, not given as an empty string.
    if (!tag.empty()) doc += "  \"line_tag\": \"" + tag + "\",\n";
    // The same module as payroll_report, with values the text shows differently or not at all:
    // flags 0x41 appear as 65, and the link time keeps its 36 seconds where the text stops at
    // 14:05.
    doc +=
        "  \"last_modified\": {\"year\": 2024, \"month\": 6, \"day\": 13, \"hour\": 14, "
        "\"minute\": 0, \"second\": 0},\n"
        "  \"header\": {\n"
        "    \"module_name\": \"PAYROLL\",\n"
        "    \"linker_version\": {\"major\": 2, \"minor\": 3},\n"
        "    \"format_version\": {\"major\": 1, \"minor\": 11},\n"
        "    \"latest_format\": true,\n"
        "    \"link_time\": {\"hour\": 14, \"minute\": 5, \"second\": 36},\n"
        "    \"link_date\": {\"year\": 1989, \"month\": 6, \"day\": 21},\n"
        "    \"version_number\": 3,\n"
        "    \"data_segment_size\": 4096,\n"
        "    \"init_pointer_count\": 1,\n"
        "    \"attribute_flags\": 65,\n"
        "    \"attribute_flag_names\": [\"call_trace_tables\", \"main_load_module\"],\n"
        "    \"code_section_count\": 2,\n"
        "    \"code_sections_listed\": 2,\n"
        "    \"directory_offset\": 128,\n"
        "    \"symbol_table_offset\": 222\n"
        "  },\n"
        "  \"code_sections\": [\n"
        "    {\"number\": 1, \"section_name\": \"MAINSEG\", \"section_length\": 2048, "
        "\"resident\": true, \"nocache\": false},\n"
        "    {\"number\": 2, \"section_name\": \"UTIL\", \"section_length\": 1, "
        "\"resident\": false, \"nocache\": false}\n"
        "  ],\n";
    if (listings >= 1)
        doc +=
            "  \"directory\": [\n"
            "    {\"sect\": 1, \"mod_name\": \"PAYMAIN\", \"fl\": 1, \"c_len\": 1536, \"d_len\": "
            "512, "
            "\"mod_time\": {\"hour\": 13, \"minute\": 58, \"second\": 0}, \"mod_date\": {\"year\": "
            "1989, \"month\": 6, \"day\": 20}, \"ver\": {\"major\": 1, \"minor\": 17}},\n"
            "    {\"sect\": 1, \"mod_name\": \"TAXCALC\", \"fl\": 0, \"c_len\": 512, \"d_len\": "
            "3584, "
            "\"mod_time\": {\"hour\": 9, \"minute\": 12, \"second\": 0}, \"mod_date\": {\"year\": "
            "1989, \"month\": 5, \"day\": 2}, \"ver\": {\"major\": 1, \"minor\": 2}},\n"
            "    {\"sect\": 2, \"mod_name\": \"UTIL\", \"fl\": 0, \"c_len\": 1, \"d_len\": 0, "
            "\"mod_time\": {\"hour\": 8, \"minute\": 0, \"second\": 0}, \"mod_date\": {\"year\": "
            "1988, \"month\": 11, \"day\": 30}, \"ver\": null}\n"
            "  ],\n";
    if (listings >= 2)
        doc +=
            "  \"symbols\": [\n"
            "    {\"fl\": 1, \"iC\": 2, \"sect\": 1, \"offs\": 0, \"ownx\": 4, \"symbol_name\": "
            "\"MAIN\"},\n"
            "    {\"fl\": 0, \"iC\": 0, \"sect\": 1, \"offs\": 688, \"ownx\": 0, \"symbol_name\": "
            "\"COMPUTE_TAX\"},\n"
            "    {\"fl\": 0, \"iC\": 0, \"sect\": 2, \"offs\": 16, \"ownx\": 0, \"symbol_name\": "
            "\"FORMAT_CHECK\"}\n"
            "  ],\n";
    // Each part before this ends in a comma and a line end, so the closing members fit after any
    // number of listings. They describe a run that succeeded.
    return doc + "  \"error\": null,\n  \"status\": 0\n}\n";
}

// The status is padded with zeros to three digits, so 7 gives "Error 007 ...". Even the longest
// int needs 23 bytes with the terminator, which fits the buffer.
std::string error_line(int status) {
    char line[32];
    snprintf(line, sizeof line, "Error %03d ...\n", status);
    return line;
}

namespace {
// These fragments carry no prefix or line end, so the text messages and json_message can share
// them. They must stay above the constants that are built from them.
const std::string kUnableToOpen = "Unable to open input file ";
const std::string kEndOfFileMessage = "Unexpected end-of-file on input file";
const std::string kNotLoadModuleMessage = "File is NOT a valid load module";
}  // namespace

std::string open_failure(const std::string& name) {
    return kUnableToOpen + name + "\n";
}

// This message has the "*** " prefix in text, and the one for an invalid load module has none;
// json_message returns both bare.
const std::string kEndOfFile = "*** " + kEndOfFileMessage + "\n";
const std::string kReadError = "*** Read Error on input file\n";
const std::string kNotLoadModule = kNotLoadModuleMessage + "\n";

// Only a failed open uses the file name. The statuses for a header and for a section cut short
// share one message, so the text alone does not tell them apart.
std::string json_message(int status, const std::string& file) {
    switch (status) {
        case kErrorHeaderSeek:
            return "The input cannot be positioned at its start";
        case kErrorHeaderRead:
        case kErrorSectionRead:
            return kEndOfFileMessage;
        case kErrorNotLoadModule:
            return kNotLoadModuleMessage;
        case kErrorNoFilename:
            return kNoFilename;
        case kErrorOpen:
            return kUnableToOpen + file;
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
            return "";  // no document ends with it
    }
}

// Success and every status that json_message words, except those for a missing file name, a failed
// open and failed output. Nothing ties this list to the switch, so a new status has to be added to
// both by hand.
const std::vector<int> kReportStatuses = {
    0,
    kErrorHeaderSeek,
    kErrorHeaderRead,
    kErrorNotLoadModule,
    kErrorSectionSeek,
    kErrorSectionRead,
    kErrorDirectorySeek,
    kErrorDirectoryRead,
    kErrorDirectoryMark,
    kErrorSymbolSeek,
    kErrorSymbolHead,
    kErrorSymbolMark,
    kErrorSymbolWords,
    kErrorSymbolFirst,
    kErrorSymbolFiller,
    kErrorSymbolLength,
    kErrorSymbolRecord,
    kErrorSymbolLast,
    kErrorSymbolEndRead,
    kErrorSymbolEnd,
};

}  // namespace expected
