// The layout of a module (--layout, --layout-json): where each part that the
// run read lies in the file, as a plain table or as one JSON document. The
// same run as the text report, rendered from the offsets the reader gives
// each record: the parts as the run accepts them, then the bytes no part
// claims; where the run failed in reading the module, where it stopped. The
// lines of the text report that tell of a failure accompany it on standard
// error, as with --json.
//
// A byte is claimed once: where a table lies over bytes that an earlier
// table's part claims (an offset pointing into the header, say), each of
// its parts is listed for the bytes it adds only, in as many pieces as the
// earlier tables leave it (none where it lies wholly inside them), each
// piece with the part's kind and key. The unclaimed bytes come from the
// extents of the three tables (header and code sections, directory, symbol
// table) alone: nothing is held for each record.
#ifndef LMREPORT_LAYOUT_REPORT_H
#define LMREPORT_LAYOUT_REPORT_H

#include <cstdint>

#include "json_writer.h"
#include "records.h"
#include "report.h"
#include "text_report.h"

class LayoutReport final : public ReportRenderer {
  public:
    // version: the program's; as_json: the document, else the table.
    LayoutReport(ReportOutput& output, const char* version, bool as_json)
        : output_(output), version_(version), as_json_(as_json), messages_(output, CHANNEL_COPY) {}

    void begin() override;
    void no_filename() override;
    void open_failure(const char* name, const char* extension) override;
    void input_stamp(const InputStamp& stamp) override;
    void not_load_module() override {}
    void header(const LoadModuleHeader& header) override;
    void code_section_count(int16_t) override {}
    void code_section(const CodeSectionEntry& entry) override;
    void directory_opened() override {}
    void no_directory() override {}
    void directory_head(const DirectoryHead& head) override;
    void directory_entry(const DirectoryEntry& entry) override;
    void symbol_table_opened() override {}
    void no_symbol_table() override {}
    void symbol_table_head(const SymbolTableHead& head) override;
    void symbol(const SymbolRecord& record) override;
    void read_failure(bool failed) override;
    void word_table(int64_t offset, int64_t length) override;
    void filler(int64_t offset, int64_t length) override;
    void symbol_end(int64_t offset) override;
    void stopped(const ReadStop& stop) override;
    void end(int error_number) override;

    // A part as the run accepted it: its key in the --json document is
    // pointer followed by index (pointer alone where index is -1; none where
    // pointer is null); the table labels it with its number, from 1, and
    // name.
    struct Part {
        PartKind kind;
        int64_t offset;
        int64_t length;
        const char* pointer;
        int index;
        Text name;
    };

  private:
    // The tables, in the order the run reads them.
    enum Table { TABLE_FRONT, TABLE_DIRECTORY, TABLE_SYMBOLS, kTables };
    struct Extent {
        int64_t start;
        int64_t end;  // start == end: nothing claimed
    };
    void start_parts();
    void claim(Table table, const Part& part);
    void write_part(const Part& part, int64_t start, int64_t end);

    ReportOutput& output_;
    const char* version_;
    bool as_json_;
    TextReport messages_;  // the text report's lines of failure, on CHANNEL_COPY
    JsonDocument document_;
    bool parts_started_ = false;
    const char* file_ = nullptr;  // the input's name as opened or tried
    const char* file_extension_ = "";
    int64_t size_ = -1;  // -1: the system cannot tell
    Extent extents_[kTables] = {};
    int code_sections_ = 0;
    int entries_ = 0;
    int symbols_ = 0;
    bool stopped_ = false;
    ReadStop stop_ = {};
    const char* input_failure_ = "";  // what the input error line named
    const char* failed_name_ = nullptr;
};

#endif
