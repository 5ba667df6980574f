// The run driver of lmreport.
#include "run.h"

#include <cstdint>
#include <cstring>

#include "bytes.h"
#include "code_sections.h"
#include "directory.h"
#include "errors.h"
#include "header.h"
#include "input.h"
#include "json_report.h"
#include "layout_report.h"
#include "platform.h"
#include "records.h"
#include "report.h"
#include "report_fields.h"
#include "symbols.h"
#include "text_report.h"
#include "usage.h"
#include "words.h"

namespace {

const char kDefaultExtension[] = ".LM";

// What one run holds, built fresh for each.
struct RunState {
    char input_name[kPathCapacity];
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

// Opens the input by the run's input name.
bool open_named(RunState& run) {
    run.opened = input_open(run.input_name) == 0;
    return run.opened;
}

// Copies the first word into the run's input name with the default
// extension and opens it; where that fails and the platform says so
// (POSIX), opens it bare: as typed where its last component has no ".", or
// without the "." that ends that component where it is its only one. So
// only a name that opened nothing before opens a file now. A name too long
// for any path the system accepts cannot be opened: none is tried. A name
// that opens neither way is reported as the rule makes it.
int open_input(RunState& run, ReportRenderer& renderer, const char* word) {
    const char* extension = has_extension(word) ? "" : kDefaultExtension;
    size_t length = strlen(word);
    if (length + strlen(extension) < sizeof run.input_name) {
        memcpy(run.input_name, word, length + 1);
        add_default_extension(run.input_name, sizeof run.input_name, kDefaultExtension);
        if (open_named(run)) return 0;
    }
    if (length < sizeof run.input_name && platform_tries_bare_name()) {
        memcpy(run.input_name, word, length + 1);
        if (length > 0 && word[length - 1] == '.') run.input_name[length - 1] = '\0';
        if (!has_extension(run.input_name) && open_named(run)) return 0;
    }
    renderer.open_failure(word, extension);
    return kErrorOpen;
}

void report_input_stamp(const RunState& run, ReportOutput& output, ReportRenderer& renderer) {
    uint16_t date = 0;
    uint16_t time = 0;
    platform_input_stamp(&date, &time);
    unsigned tag_length = static_cast<unsigned>(strlen(run.line_tag));
    report_line_tag(output, run.line_tag, tag_length);
    InputStamp stamp;
    stamp.name = run.input_name;
    stamp.name_length = static_cast<unsigned>(strlen(run.input_name));
    decode_date(date, &stamp.date);
    decode_time(time, &stamp.time);
    stamp.line_tag = run.line_tag;
    stamp.line_tag_length = tag_length;
    renderer.input_stamp(stamp);
}

// The report sections in the order their data lies in the file.
int report_sections(ReportRenderer& renderer, int argument_count) {
    LoadModuleHeader header;
    int result = report_header(renderer, &header);
    if (result == 0) result = report_code_sections(renderer, header);
    if (result == 0 && argument_count >= 3)
        result = report_directory(renderer, header.directory_offset);
    if (result == 0 && argument_count >= 4)
        result = report_symbol_table(renderer, header.symbol_table_offset);
    return result;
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
    ReportOutput output;
    // --json as the first word: the same run, written as one JSON document.
    if (take_json_word(&argc, &argv)) {
        JsonReport document(output, lmreport_version());
        return lmreport_run_with(output, document, argc, argv);
    }
    // --layout or --layout-json: the same run, as where each part lies.
    bool layout_json = take_first_word(&argc, &argv, "--layout-json");
    if (layout_json || take_first_word(&argc, &argv, "--layout")) {
        LayoutReport layout(output, lmreport_version(), layout_json);
        return lmreport_run_with(output, layout, argc, argv);
    }
    if (const char* answer = usage_answer(argc, argv)) {
        report_begin(output);
        report<"%s">(output, CHANNEL_PLAIN, answer);
        return report_close(output, 0);
    }
    TextReport text(output);
    return lmreport_run_with(output, text, argc, argv);
}

int lmreport_run_with(ReportOutput& output, ReportRenderer& renderer, int argc, char** argv) {
    RunState run = {};
    report_begin(output);
    renderer.begin();
    int error_number = 0;
    int argument_count = argc;
    if (argument_count <= 1) {
        renderer.no_filename();
        error_number = kErrorNoFilename;
    } else {
        error_number = open_input(run, renderer, argv[1]);
    }
    if (error_number == 0) {
        argument_count = take_line_tag(argument_count, argv + 1, run.line_tag);
        report_input_stamp(run, output, renderer);
        error_number = report_sections(renderer, argument_count);
    }
    renderer.end(error_number);
    error_number = report_close(output, error_number);
    if (run.opened) input_close();
    return error_number;
}
