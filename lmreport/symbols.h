// The symbol table listing.
#ifndef LMREPORT_SYMBOLS_H
#define LMREPORT_SYMBOLS_H

#include <cstdint>

#include "records.h"

constexpr uint16_t kSymbolTableMark = 0xCCCC;
constexpr uint16_t kSymbolEndMark = 0xEEEE;
constexpr unsigned kSymbolHeadSize = 6;
constexpr unsigned kSymbolFixedSize = 9;  // length byte and the five fields
constexpr unsigned kSymbolNameMax = 31;

// At symbol_table_offset, with nothing between the parts: the head, the word
// table (2 * table_words bytes, passed over unread), count records, each
// after any number of zero filler bytes, one zero byte, the end mark 0xEEEE.
// SymbolTableHead, 6 bytes, little-endian; the --json document shows none
// of its fields (its symbols are the array of the records).
namespace symbol_head_field {
inline constexpr RecordField kMark = {"mark", 0, 2, nullptr};    // 0xCCCC
inline constexpr RecordField kCount = {"count", 2, 2, nullptr};  // signed; 0 or less: none
inline constexpr RecordField kTableWords = {"table_words", 4, 2, nullptr};
}  // namespace symbol_head_field

inline constexpr RecordField kSymbolHeadFields[] = {
    symbol_head_field::kMark, symbol_head_field::kCount, symbol_head_field::kTableWords};

// SymbolRecord, name_length + 9 bytes, little-endian: the name's size is its
// length byte's value (0 here: the rest of the record).
namespace symbol_field {
inline constexpr RecordField kNameLength = {"name_length", 0, 1, nullptr};  // 1 to 31
inline constexpr RecordField kIC = {"iC", 1, 1, "iC"};
inline constexpr RecordField kOwnx = {"ownx", 2, 2, "ownx"};
inline constexpr RecordField kSect = {"sect", 4, 2, "sect"};
inline constexpr RecordField kOffs = {"offs", 6, 2, "offs"};
inline constexpr RecordField kFl = {"fl", 8, 1, "fl"};
inline constexpr RecordField kSymbolName = {"symbol_name", kSymbolFixedSize, 0, "symbol_name"};
}  // namespace symbol_field

inline constexpr RecordField kSymbolFields[] = {
    symbol_field::kNameLength, symbol_field::kIC, symbol_field::kOwnx,       symbol_field::kSect,
    symbol_field::kOffs,       symbol_field::kFl, symbol_field::kSymbolName,
};

// Hands the renderer the listing's opening and, when symbol_table_offset is
// not 0, its head and each record read from the input. Returns 0, 209 to 216
// or 225 to 227.
int report_symbol_table(ReportRenderer& renderer, uint32_t symbol_table_offset);

#endif
