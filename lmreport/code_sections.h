// The code section table that follows the header.
#ifndef LMREPORT_CODE_SECTIONS_H
#define LMREPORT_CODE_SECTIONS_H

#include "header.h"

constexpr unsigned kCodeSectionTableOffset = 0x40;
constexpr unsigned kCodeSectionEntrySize = 32;

// Hands the renderer the code section heading and each entry. Returns 0, 37
// or 38.
int report_code_sections(ReportRenderer& renderer, const LoadModuleHeader& header);

#endif
