// The records of a load module, each decoded once from its bytes into the
// fields of the format and what they mean, and the seam through which a
// report renders them: one call for each kind of line, each taking one
// record. The sections read and decode; a renderer only prints.
#ifndef LMREPORT_RECORDS_H
#define LMREPORT_RECORDS_H

#include <cstdint>

constexpr unsigned kNameFieldSize = 8;  // the module and code section name fields

// Where one field of a record lies: its name, its offset in the record and
// its size in bytes (0: the rest of the record, a symbol's name), and the
// member of the record's element in the --json document that shows it (null
// where none does). Each section writes its record's fields once, beside its
// decoder, which reads each field at the offset named there; the layout
// document lists the same tables.
struct RecordField {
    const char* name;
    unsigned offset;
    unsigned size;
    const char* json;
};

// The 64-byte load module header (header.cpp).
constexpr unsigned kHeaderSize = 64;
constexpr uint16_t kLoadModuleSignature = 0x4750;  // the bytes "P", "G"
constexpr uint16_t kLatestFormat = 0x010B;         // format 1.11

// A version word (the header's format_version and linker_version), decoded:
// the major number is its high byte taken as signed, the minor its low byte.
struct Version {
    int major;
    unsigned minor;
};

// A packed time word and a packed date word, decoded as they are read
// (bytes.h), each field as stored, not checked: the hour in bits 15..11, the
// minute in 10..5 and the seconds halved in 4..0; the year from 1980 in
// 15..9, the month in 8..5 and the day in 4..0.
struct PackedTime {
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
};
struct PackedDate {
    uint16_t year;
    uint8_t month;
    uint8_t day;
};

struct LoadModuleHeader {
    uint16_t signature;
    Version format_version;
    Version linker_version;
    uint8_t attribute_flags;
    char module_name[kNameFieldSize + 1];  // the field up to its first NUL, terminated
    uint8_t module_name_length;
    uint16_t version_number;
    PackedTime link_time;
    PackedDate link_date;
    int16_t code_section_count;
    uint16_t data_segment_size;
    uint16_t init_pointer_count;
    uint32_t directory_offset;     // 0: no object module directory
    uint32_t symbol_table_offset;  // 0: no symbol table
    bool latest_format;            // the format_version word is kLatestFormat
};

// The input's name and its last-write date and time, decoded from the words
// the platform gives (both 0 when it cannot tell them, which decode as month
// 0, day 0 of 1980 at 00:00:00), and the run's line tag (empty when none was
// given), which is set from here on.
struct InputStamp {
    const char* name;
    unsigned name_length;
    PackedDate date;
    PackedTime time;
    const char* line_tag;
    unsigned line_tag_length;
};

// The header's attribute flags, in the order the report tests them: each
// bit, its name in the JSON document and what the text report says of it.
// The page's table is written from this one (web/attribute_flags_module.cpp).
struct AttributeFlag {
    uint8_t bit;
    const char* name;
    const char* meaning;
};
inline constexpr AttributeFlag kAttributeFlags[] = {
    {0x80, "undefined_0x80", "?? 0x80 bit shouldn't be set"},
    {0x40, "call_trace_tables", "has call trace tables"},
    {0x20, "data_section_segment_fixups", "has data section segment fixups"},
    {0x10, "undefined_0x10", "?? 0x10 bit shouldn't be set"},
    {0x08, "undefined_0x08", "?? 0x08 bit shouldn't be set"},
    {0x04, "data_section_non_swappable", "data section is non-swappable"},
    {0x02, "system_load_module", "is a system load module"},
    {0x01, "main_load_module", "is the main load module"},
};

// The header's code section count: the report states it unsigned, 0 to
// 65535; the run lists entries while their number, taken signed, is below
// it, so that a count of 0x8000 or more lists none.
inline uint16_t code_section_count_stated(int16_t count) {
    return static_cast<uint16_t>(count);
}
inline int code_sections_listed(int16_t count) {
    return count > 0 ? count : 0;
}

// A code section entry, 32 bytes (code_sections.cpp), and its place in the
// table, from 1.
struct CodeSectionEntry {
    int number;
    int64_t offset;                         // where the entry lies in the file
    char section_name[kNameFieldSize + 1];  // the field up to its first NUL, terminated
    uint8_t section_name_length;
    uint32_t section_placement;  // bit 31 resident, bit 30 nocache
    uint16_t section_length;
    bool resident;
    bool nocache;
};
constexpr uint32_t kResidentBit = 0x80000000u;
constexpr uint32_t kNoCacheBit = 0x40000000u;

// The head of the object module directory, and one of its 30-byte entries
// (directory.cpp).
struct DirectoryHead {
    uint16_t mark;
    int16_t count;
    int64_t offset;  // where the head lies in the file
};

struct DirectoryEntry {
    int64_t offset;  // where the entry lies in the file
    int16_t sect;
    char mod_name[10];        // the field up to its first NUL, terminated
    uint8_t mod_name_length;  // up to the first NUL
    uint8_t fl;
    uint16_t c_len;
    uint16_t d_len;
    uint16_t ver;
    PackedTime mod_time;
    PackedDate mod_date;
    bool has_version;        // ver is above 1000
    uint8_t version_major;   // bits 15..10 of ver, where it has a version
    uint16_t version_minor;  // bits 9..0
};

// An entry's ver word has a version only above 1000.
constexpr uint16_t kVersionThreshold = 1000;

// The head of the symbol table, and one symbol record (symbols.cpp).
struct SymbolTableHead {
    uint16_t mark;
    int16_t count;
    uint16_t table_words;
    int64_t offset;  // where the head lies in the file
};

struct SymbolRecord {
    int64_t offset;       // where the record, its length byte first, lies in the file
    uint8_t name_length;  // 1 to 31
    uint8_t iC;
    uint16_t ownx;
    uint16_t sect;
    uint16_t offs;
    uint8_t fl;
    char symbol_name[32];             // the name up to its first NUL, terminated
    uint8_t symbol_name_text_length;  // up to the first NUL among them
};

// The kinds of the parts of a module that a run reads, in the order of the
// file's own layout, and the bytes that no part claims.
enum PartKind {
    PART_HEADER,
    PART_CODE_SECTION,
    PART_DIRECTORY_HEAD,
    PART_DIRECTORY_ENTRY,
    PART_SYMBOL_HEAD,
    PART_WORD_TABLE,
    PART_SYMBOL,
    PART_FILLER,
    PART_SYMBOL_END,
    PART_UNCLAIMED,
};

// Where a run that failed in reading the module stopped: the part it was
// reading (kind, and where it lies and how long it is, as far as the run
// knew it) and the offset of the first byte it could not accept; for a read
// that the file cut short, kStopAtEnd, the end of the file (or the part's
// own offset, where the part begins beyond it).
constexpr int64_t kStopAtEnd = -1;
struct ReadStop {
    PartKind kind;
    int64_t wanted_offset;
    int64_t wanted_length;
    int64_t refused;
};

// What renders a run of the report: every line of the run, in the order of
// the run and of the file, comes from one of these calls. The sections
// decode records and hand them to the renderer they are given; the text
// renderer (text_report.h) owns every text of the report, the JSON renderer
// (json_report.h) every key of the document.
class ReportRenderer {
  public:
    // The run's start, before its words are read.
    virtual void begin() = 0;
    // A command line without the file's name.
    virtual void no_filename() = 0;
    // The input that could not be opened: name followed by extension.
    virtual void open_failure(const char* name, const char* extension) = 0;
    virtual void input_stamp(const InputStamp& stamp) = 0;
    // A file without the load module mark.
    virtual void not_load_module() = 0;
    // The decoded header, whose mark is good.
    virtual void header(const LoadModuleHeader& header) = 0;
    // The heading of the code section table, with the header's count.
    virtual void code_section_count(int16_t count) = 0;
    virtual void code_section(const CodeSectionEntry& entry) = 0;
    // Each optional listing opens before its offset is tested; the head comes
    // once it is read and its mark accepted, then each entry or record.
    virtual void directory_opened() = 0;
    virtual void no_directory() = 0;
    virtual void directory_head(const DirectoryHead& head) = 0;
    virtual void directory_entry(const DirectoryEntry& entry) = 0;
    virtual void symbol_table_opened() = 0;
    virtual void no_symbol_table() = 0;
    virtual void symbol_table_head(const SymbolTableHead& head) = 0;
    virtual void symbol(const SymbolRecord& record) = 0;
    // A read of the header or of a code section entry that failed: the
    // system reported an error (failed) or the file ended first.
    virtual void read_failure(bool failed) = 0;
    // The parts of the symbol table that the report shows no line of, each
    // once the run has accepted it: the word table (passed over unread, once
    // the byte after it has been read), each run of zero filler, and the
    // final zero byte with the end mark (3 bytes at offset). And where a run
    // that failed in reading the module stopped, before its end. Only the
    // layout (layout_report.h) shows them.
    virtual void word_table(int64_t, int64_t) {}
    virtual void filler(int64_t, int64_t) {}
    virtual void symbol_end(int64_t) {}
    virtual void stopped(const ReadStop&) {}
    // The run's end, with its exit status so far (0: complete).
    virtual void end(int error_number) = 0;

  protected:
    ~ReportRenderer() = default;
};

#endif
