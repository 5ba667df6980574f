// The code section table that follows the header.
#ifndef LMREPORT_CODE_SECTIONS_H
#define LMREPORT_CODE_SECTIONS_H

#include "header.h"

constexpr unsigned kCodeSectionTableOffset = 0x40;
constexpr unsigned kCodeSectionEntrySize = 32;

// CodeSectionEntry, 32 bytes, entry i at 0x40 + 32 * i, little-endian; its
// bytes from 0x0E on are not interpreted.
namespace code_section_field {
inline constexpr RecordField kSectionName = {"section_name", 0x00, kNameFieldSize, "section_name"};
// Bit 31 resident, bit 30 nocache: the element's resident and nocache.
inline constexpr RecordField kSectionPlacement = {"section_placement", 0x08, 4, nullptr};
inline constexpr RecordField kSectionLength = {"section_length", 0x0C, 2, "section_length"};
}  // namespace code_section_field

inline constexpr RecordField kCodeSectionFields[] = {
    code_section_field::kSectionName,
    code_section_field::kSectionPlacement,
    code_section_field::kSectionLength,
};

// Hands the renderer the code section heading and each entry. Returns 0, 37
// or 38.
int report_code_sections(ReportRenderer& renderer, const LoadModuleHeader& header);

#endif
