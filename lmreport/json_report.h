// The report as one JSON document (--json): the renderer that owns every key
// of the document. It writes the same records as the text report as the run
// goes, one array element a line, through the report channel's document
// output; the lines of the text report that tell of a failure accompany it
// on standard error, as the text report copies them there. Written as the
// run goes, with nothing held back: each key as its record comes, each array
// element on a line of its own, an array closed when its section ends or the
// run fails in it. A listing that was asked for and whose table is present
// (its offset not 0) holds an array whatever fails inside it.
#ifndef LMREPORT_JSON_REPORT_H
#define LMREPORT_JSON_REPORT_H

#include "json_writer.h"
#include "records.h"
#include "report.h"
#include "text_report.h"

// A text of the command line (and an extension, which is ASCII) as the
// member key, and where the text is not valid UTF-8, so that its string does
// not give its bytes back, its byte string as well as the member key_bytes.
void command_line_text(JsonDocument& document, const char* key, const char* text,
                       const char* extension = "");

// The message of a run's failure: the text report's own line where it prints
// one (the input error line's words, for a read of the header or of a code
// section entry; the open failure's, with the name as tried), else the
// failure's description.
JsonText error_message(int error_number, const char* input_failure, const char* failed_name,
                       const char* failed_extension);

// The document's last members: the error (null for a complete run, else its
// number and message) and the status.
void error_and_status(JsonDocument& document, int error_number, const JsonText& message);

class JsonReport final : public ReportRenderer {
  public:
    // version: the program's, the document's second key.
    JsonReport(ReportOutput& output, const char* version)
        : output_(output), version_(version), messages_(output, CHANNEL_COPY) {}

    void begin() override;
    void no_filename() override;
    void open_failure(const char* name, const char* extension) override;
    void input_stamp(const InputStamp& stamp) override;
    void not_load_module() override;
    void header(const LoadModuleHeader& header) override;
    void code_section_count(int16_t count) override;
    void code_section(const CodeSectionEntry& entry) override;
    void directory_opened() override;
    void no_directory() override;
    void directory_head(const DirectoryHead& head) override;
    void directory_entry(const DirectoryEntry& entry) override;
    void symbol_table_opened() override;
    void no_symbol_table() override;
    void symbol_table_head(const SymbolTableHead& head) override;
    void symbol(const SymbolRecord& record) override;
    void read_failure(bool failed) override;
    void end(int error_number) override;

    enum Listing { LISTING_NONE, LISTING_CODE_SECTIONS, LISTING_DIRECTORY, LISTING_SYMBOLS };

  private:
    void open_listing(Listing listing);
    void close_array();
    void listing_opened(Listing listing);
    void no_table(Listing listing);

    ReportOutput& output_;
    const char* version_;
    TextReport messages_;  // the text report's lines of failure, on CHANNEL_COPY
    JsonDocument document_;
    bool array_open_ = false;            // a listing's array is being written
    Listing pending_ = LISTING_NONE;     // a listing opened whose key is not yet written
    const char* input_failure_ = "";     // what the input error line named
    const char* failed_name_ = nullptr;  // the input that could not be opened
    const char* failed_extension_ = "";
};

#endif
