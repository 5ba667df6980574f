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

// Hands the renderer the listing's opening and, when symbol_table_offset is
// not 0, its head and each record read from the input. Returns 0, 209 to 216
// or 225 to 227.
int report_symbol_table(ReportRenderer& renderer, uint32_t symbol_table_offset);

#endif
