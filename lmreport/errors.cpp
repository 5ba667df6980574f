// The texts of the failures; see errors.h.
#include "errors.h"

namespace {

struct ErrorText {
    int number;
    const char* text;
};

// The rows are found by number, so their order is free. 10 and 38 have no row: error_text gives
// them its general text, and the words for those failed reads are kReadErrorText and
// kEndOfFileText. The rows for 11, 18 and 19 are also lines of the text report, so rewording them
// changes its output.
const ErrorText kErrorTexts[] = {
    {kErrorHeaderSeek, "The input cannot be positioned at its start"},
    {kErrorNotLoadModule, "File is NOT a valid load module"},
    {kErrorNoFilename, "No filename specified"},
    {kErrorOpen, "Unable to open input file"},
    {kErrorOutput, "The report could not be written to standard output"},
    {kErrorSectionSeek, "A code section entry cannot be positioned"},
    {kErrorDirectorySeek, "The object module directory cannot be positioned"},
    {kErrorDirectoryRead, "The directory's head or one of its entries is cut short"},
    {kErrorDirectoryMark, "The directory does not begin with its mark 0xBBBB"},
    {kErrorSymbolSeek, "The symbol table cannot be positioned"},
    {kErrorSymbolHead, "The symbol table's head of 6 bytes is cut short"},
    {kErrorSymbolMark, "The symbol table does not begin with its mark 0xCCCC"},
    {kErrorSymbolWords, "The word table cannot be passed over"},
    {kErrorSymbolFirst, "The byte after the word table is missing"},
    {kErrorSymbolFiller, "The byte after a zero filler byte is missing"},
    {kErrorSymbolLength, "A symbol's name is longer than 31 characters"},
    {kErrorSymbolRecord, "A symbol record, with the byte that follows it, is cut short"},
    {kErrorSymbolLast, "The byte after the last symbol record is not zero"},
    {kErrorSymbolEndRead, "The end mark is cut short"},
    {kErrorSymbolEnd, "The end mark is not 0xEEEE"},
};

}  // namespace

// Never returns null: 19 gives "Unable to open input file", while a number without a row, such as
// 10, gets the general text. The result is a string literal, which the caller must not free.
const char* error_text(int error_number) {
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.number == error_number) return entry.text;
    }
    return "The report failed";
}
