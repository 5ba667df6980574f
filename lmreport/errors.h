// The numbers a run of lmreport can end with. Each is both the number on the
// "Error %03d ..." line and the process exit status, so all stay below 256.
#ifndef LMREPORT_ERRORS_H
#define LMREPORT_ERRORS_H

constexpr int kErrorHeaderSeek = 9;       // positioning at the start of the file failed
constexpr int kErrorHeaderRead = 10;      // the 64 header bytes could not be read
constexpr int kErrorNotLoadModule = 11;   // no "PG" mark
constexpr int kErrorNoFilename = 18;      // the command line holds no word
constexpr int kErrorOpen = 19;            // the input file could not be opened
constexpr int kErrorOutput = 20;          // the report could not be written out
constexpr int kErrorSectionSeek = 37;     // positioning at a code section entry failed
constexpr int kErrorSectionRead = 38;     // a code section entry could not be read
constexpr int kErrorDirectorySeek = 109;  // positioning at the directory failed
constexpr int kErrorDirectoryRead = 110;  // the directory head or an entry is short
constexpr int kErrorDirectoryMark = 111;  // the directory does not begin with 0xBBBB
constexpr int kErrorSymbolSeek = 209;     // positioning at the symbol table failed
constexpr int kErrorSymbolHead = 210;     // the symbol table head is short
constexpr int kErrorSymbolMark = 211;     // the symbol table does not begin with 0xCCCC
constexpr int kErrorSymbolWords = 212;    // passing over the word table failed
constexpr int kErrorSymbolFirst = 213;    // the byte after the word table is missing
constexpr int kErrorSymbolFiller = 214;   // the byte after a filler byte is missing
constexpr int kErrorSymbolLength = 215;   // a name length above 31
constexpr int kErrorSymbolRecord = 216;   // a record and the byte after it are short
constexpr int kErrorSymbolLast = 225;     // the byte after the last record is not zero
constexpr int kErrorSymbolEndRead = 226;  // the end mark is short
constexpr int kErrorSymbolEnd = 227;      // the end mark is not 0xEEEE

// What the input error line names of a read of the header or of a code
// section entry that failed, and the words after it.
inline constexpr char kReadErrorText[] = "Read Error";              // the system reported an error
inline constexpr char kEndOfFileText[] = "Unexpected end-of-file";  // the file ended first
inline constexpr char kInputErrorTail[] = " on input file";

// The text of each failure: for those the text report prints a line of its
// own (11, 18, 19), that line's words; for the others, a short description
// of the cause, which the JSON document gives as its message.
const char* error_text(int error_number);

#endif
