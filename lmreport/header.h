// The 64-byte load module header and the header report.
#ifndef LMREPORT_HEADER_H
#define LMREPORT_HEADER_H

#include "records.h"

// LoadModuleHeader, 64 bytes at file offset 0, little-endian, the bytes the
// report does not interpret left out: each field as the decoder reads it.
namespace header_field {
inline constexpr RecordField kSignature = {"signature", 0x00, 2, nullptr};  // 0x4750, "P" "G"
inline constexpr RecordField kFormatVersion = {"format_version", 0x02, 2, "format_version"};
inline constexpr RecordField kLinkerVersion = {"linker_version", 0x04, 2, "linker_version"};
inline constexpr RecordField kAttributeFlags = {"attribute_flags", 0x07, 1, "attribute_flags"};
inline constexpr RecordField kModuleName = {"module_name", 0x08, kNameFieldSize, "module_name"};
inline constexpr RecordField kVersionNumber = {"version_number", 0x10, 2, "version_number"};
inline constexpr RecordField kLinkTime = {"link_time", 0x12, 2, "link_time"};
inline constexpr RecordField kLinkDate = {"link_date", 0x14, 2, "link_date"};
inline constexpr RecordField kCodeSectionCount = {"code_section_count", 0x18, 2,
                                                  "code_section_count"};
inline constexpr RecordField kDataSegmentSize = {"data_segment_size", 0x1A, 2, "data_segment_size"};
inline constexpr RecordField kInitPointerCount = {"init_pointer_count", 0x1E, 2,
                                                  "init_pointer_count"};
inline constexpr RecordField kDirectoryOffset = {"directory_offset", 0x28, 4, "directory_offset"};
inline constexpr RecordField kSymbolTableOffset = {"symbol_table_offset", 0x2C, 4,
                                                   "symbol_table_offset"};
}  // namespace header_field

inline constexpr RecordField kHeaderFields[] = {
    header_field::kSignature,         header_field::kFormatVersion,
    header_field::kLinkerVersion,     header_field::kAttributeFlags,
    header_field::kModuleName,        header_field::kVersionNumber,
    header_field::kLinkTime,          header_field::kLinkDate,
    header_field::kCodeSectionCount,  header_field::kDataSegmentSize,
    header_field::kInitPointerCount,  header_field::kDirectoryOffset,
    header_field::kSymbolTableOffset,
};

// Fills header from the 64 bytes of a header as stored.
void decode_header(const unsigned char* bytes, LoadModuleHeader* header);

// Reads the header from the start of the input file, checks its mark and
// hands it to the renderer. Returns 0, 9, 10 or 11.
int report_header(ReportRenderer& renderer, LoadModuleHeader* header);

#endif
