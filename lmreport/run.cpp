// The run driver of lmreport.
#include "run.h"

#include <cstdint>
#include <cstring>

#include "code_sections.h"
#include "directory.h"
#include "errors.h"
#include "format.h"
#include "header.h"
#include "input.h"
#include "json_report.h"
#include "platform.h"
#include "records.h"
#include "report.h"
#include "symbols.h"
#include "usage.h"
#include "words.h"

namespace {

const char kProduct[] = "Vantorix(TM) for the PC-DOS(R) Environment";
const char kTitle[] = "Load Module Information, Version 1.17";
const char kNotice[] = "Free software under the MIT License; it comes with no warranty.";
const char kDefaultExtension[] = ".LM";

// What one run holds, built fresh for each.
struct RunState {
    char input_name[kPathCapacity];
    // The name and extension of an input that could not be opened, for --json.
    const char* failed_name;
    const char* failed_extension;
    char line_tag[kLineTagSize + 1];  // empty when none was given
    bool opened;                      // the input is open and the run closes it
};

// Whether the last path component has a ".". The platform says which
// characters end a component.
bool has_extension(const char* name) {
    const char* separators = platform_path_separators();
    for (size_t i = strlen(name); i > 0; i--) {
        char c = name[i - 1];
        if (c == '.') return true;
        if (strchr(separators, c) != nullptr) return false;
    }
    return false;
}

// Copies the first word into the run's input name with the default
// extension and opens it. A name too long for any path the system accepts
// cannot be opened: it is reported whole, as it would have been tried,
// without an attempt.
int open_input(RunState& run, const char* word) {
    const char* extension = has_extension(word) ? "" : kDefaultExtension;
    if (strlen(word) + strlen(extension) >= sizeof run.input_name) {
        report(CHANNEL_ECHO, "Unable to open input file %s%s\n", word, extension);
        run.failed_name = word;
        run.failed_extension = extension;
        return kErrorOpen;
    }
    strcpy(run.input_name, word);
    add_default_extension(run.input_name, sizeof run.input_name, kDefaultExtension);
    if (input_open(run.input_name) == 0) {
        run.opened = true;
        return 0;
    }
    report(CHANNEL_ECHO, "Unable to open input file %s\n", run.input_name);
    run.failed_name = run.input_name;
    run.failed_extension = "";
    return kErrorOpen;
}

void print_date_stamp(const RunState& run) {
    uint16_t date = 0;
    uint16_t time = 0;
    file_stamp(&date, &time);
    report(CHANNEL_PLAIN, "\n");
    unsigned tag_length = static_cast<unsigned>(strlen(run.line_tag));
    report_line_tag(run.line_tag, tag_length);
    FileStamp stamp = {run.input_name,
                       static_cast<unsigned>(strlen(run.input_name)),
                       date,
                       time,
                       date != 0 || time != 0,
                       run.line_tag,
                       tag_length};
    report_renderer->file_stamp(stamp);
}

// The report sections in the order their data lies in the file.
int report_sections(int argument_count) {
    LoadModuleHeader header;
    int result = report_header(&header);
    if (result == 0) result = report_code_sections(header);
    if (result == 0 && argument_count >= 3) result = report_directory(header.directory_offset);
    if (result == 0 && argument_count >= 4)
        result = report_symbol_table(header.symbol_table_offset);
    return result;
}

// The document's end: the failure's message as the text report prints it,
// or a description where it prints none of its own.
void end_document(const RunState& run, int error_number) {
    switch (error_number) {
        case kErrorHeaderRead:
        case kErrorSectionRead:
            json_report_end(error_number, json_input_failure(), " on input file");
            break;
        case kErrorNotLoadModule:
            json_report_end(error_number, "File is NOT a valid load module");
            break;
        case kErrorNoFilename:
            json_report_end(error_number, "No filename specified");
            break;
        case kErrorOpen:
            json_report_file(run.failed_name, run.failed_extension);
            json_report_end(error_number, "Unable to open input file ", run.failed_name,
                            run.failed_extension);
            break;
        default:
            json_report_end(error_number,
                            error_number == 0 ? "" : json_failure_description(error_number));
    }
}

}  // namespace

int add_default_extension(char* name, unsigned capacity, const char* extension) {
    if (has_extension(name)) return 0;
    size_t length = strlen(name);
    size_t extra = strlen(extension);
    if (length + extra >= capacity) return -1;
    memcpy(name + length, extension, extra + 1);
    return 0;
}

int take_line_tag(int argument_count, char* const* words, char (&line_tag)[kLineTagSize + 1]) {
    line_tag[0] = '\0';
    for (int i = 1; i < argument_count - 1; i++) {
        const char* word = words[i];
        if (word[0] != '~') continue;
        unsigned n = 0;
        for (; n < kLineTagSize - 1 && word[n] != '\0'; n++) line_tag[n] = word[n];
        for (; n < kLineTagSize; n++) line_tag[n] = ' ';
        line_tag[kLineTagSize] = '\0';
        return argument_count - 1;
    }
    return argument_count;
}

int lmreport_run(int argc, char** argv) {
    // --json as the first word: the same run, written as one JSON document.
    bool json = take_json_word(&argc, &argv);
    int error_number = 0;
    int argument_count = argc;
    RunState run = {};
    run.failed_name = "";
    run.failed_extension = "";
    report_begin();
    // The document's renderer for this run only; otherwise the one set.
    const ReportRenderer* text_renderer = report_renderer;
    if (json) report_renderer = &kJsonReport;
    if (json) {
        report_document_mode();
        json_report_begin(lmreport_version());
    } else if (print_usage_if_asked(argc, argv)) {
        return report_close(0);
    } else {
        report(CHANNEL_ECHO, "%s %s\n%s\n", kProduct, kTitle, kNotice);
    }
    if (argument_count <= 1) {
        report(CHANNEL_ECHO, "No filename specified\n");
        error_number = kErrorNoFilename;
    } else {
        error_number = open_input(run, argv[1]);
    }
    if (error_number == 0) {
        argument_count = take_line_tag(argument_count, argv + 1, run.line_tag);
        print_date_stamp(run);
        error_number = report_sections(argument_count);
    }

    if (error_number != 0) report(CHANNEL_ECHO, "Error %03d ...\n", error_number);
    if (json) end_document(run, error_number);
    report_renderer = text_renderer;
    error_number = report_close(error_number);
    if (run.opened) input_close();
    return error_number;
}
