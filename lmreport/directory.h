// The object module directory listing.
#ifndef LMREPORT_DIRECTORY_H
#define LMREPORT_DIRECTORY_H

#include <cstdint>

#include "records.h"

constexpr uint16_t kDirectoryMark = 0xBBBB;
constexpr unsigned kDirectoryHeadSize = 4;
constexpr unsigned kDirectoryEntrySize = 30;

// DirectoryHead, 4 bytes at directory_offset, little-endian; the --json
// document shows neither field (its directory is the array of the entries).
namespace directory_field {
inline constexpr RecordField kMark = {"mark", 0, 2, nullptr};    // 0xBBBB
inline constexpr RecordField kCount = {"count", 2, 2, nullptr};  // signed; 0 or less: none
}  // namespace directory_field

inline constexpr RecordField kDirectoryHeadFields[] = {directory_field::kMark,
                                                       directory_field::kCount};

// DirectoryEntry, 30 bytes each, back to back after the head, little-endian;
// the bytes at 12, 16 and 26 to 29 are not interpreted.
namespace directory_entry_field {
inline constexpr RecordField kSect = {"sect", 0, 2, "sect"};  // signed
// NUL-terminated within the field.
inline constexpr RecordField kModName = {"mod_name", 2, 9, "mod_name"};
inline constexpr RecordField kFl = {"fl", 11, 1, "fl"};
inline constexpr RecordField kCLen = {"c_len", 14, 2, "c_len"};
inline constexpr RecordField kDLen = {"d_len", 18, 2, "d_len"};
// Major in bits 15..10, minor in bits 9..0.
inline constexpr RecordField kVer = {"ver", 20, 2, "ver"};
inline constexpr RecordField kModTime = {"mod_time", 22, 2, "mod_time"};
inline constexpr RecordField kModDate = {"mod_date", 24, 2, "mod_date"};
}  // namespace directory_entry_field

inline constexpr RecordField kDirectoryEntryFields[] = {
    directory_entry_field::kSect,    directory_entry_field::kModName, directory_entry_field::kFl,
    directory_entry_field::kCLen,    directory_entry_field::kDLen,    directory_entry_field::kVer,
    directory_entry_field::kModTime, directory_entry_field::kModDate,
};

// Hands the renderer the listing's opening and, when directory_offset is not
// 0, its head and each entry read from the input. Returns 0, 109, 110 or 111.
int report_directory(ReportRenderer& renderer, uint32_t directory_offset);

#endif
