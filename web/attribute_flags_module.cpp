// Writes the ES module that gives the page lmreport's own table of the
// header's attribute flags (records.h), so that the page names and explains
// each flag as the report and the document do; build_page.mjs joins it into
// the page:
//   attribute_flags_module OUT.mjs
#include <cstdio>

#include "json_text.h"
#include "records.h"

namespace {

// A text as a JSON string, which is a JavaScript string as well.
void put_string(FILE* out, const char* text) {
    fputc('"', out);
    json_put_text(text, [out](const char* piece, unsigned n) { fwrite(piece, 1, n, out); });
    fputc('"', out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: attribute_flags_module OUT.mjs\n");
        return 2;
    }
    FILE* out = fopen(argv[1], "w");
    if (out == nullptr) {
        perror(argv[1]);
        return 1;
    }
    fputs(
        "// Written by the build from lmreport's table (lmreport/records.h): each\n"
        "// attribute flag's bit, its name in the document and what the report\n"
        "// says of it, in the report's order.\n"
        "export const kAttributeFlags = [\n",
        out);
    for (const AttributeFlag& flag : kAttributeFlags) {
        fprintf(out, "  [0x%02X, ", static_cast<unsigned>(flag.bit));
        put_string(out, flag.name);
        fputs(", ", out);
        put_string(out, flag.meaning);
        fputs("],\n", out);
    }
    fputs("];\n", out);
    bool failed = ferror(out) != 0;
    failed = fclose(out) != 0 || failed;
    if (failed) perror(argv[1]);
    return failed ? 1 : 0;
}
