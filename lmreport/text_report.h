// The plain-text report: the renderer that owns every text of the report and
// writes each line through the report channel. The lines that come once for
// every record have formats named at build time, so that the compiler parses
// them (report<F> in report.h) and their tests use the same texts.
#ifndef LMREPORT_TEXT_REPORT_H
#define LMREPORT_TEXT_REPORT_H

#include "records.h"
#include "report.h"

inline constexpr Format kCodeSectionLine = "    Code section %2d: %8s - length %s byte%s%s\n";
inline constexpr Format kDirectoryLine = "%5d %-8s  %02X  %5u %5u   %s %s %6s\n";
inline constexpr Format kSymbolLine = " %02X %02X %04X %04X %04X %s\n";

class TextReport final : public ReportRenderer {
  public:
    // The lines that tell of a failure go on message_channel: CHANNEL_ECHO
    // for the text report, CHANNEL_COPY where they only accompany a
    // document.
    explicit TextReport(ReportOutput& output, int message_channel = CHANNEL_ECHO)
        : output_(output), message_channel_(message_channel) {}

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

  private:
    // The listings' layout: each counts its entry lines, and prints its
    // column header before the 1st, 61st, 121st... of them.
    struct ListingPage {
        const char* column_header;
        int lines_left;  // counted down by each entry line; at 0 the header comes first
    };
    void listing_start(const char* column_header);
    void listing_next_line();

    ReportOutput& output_;
    int message_channel_;
    bool tagged_ = false;  // counts take five columns
    ListingPage page_ = {};
};

#endif
