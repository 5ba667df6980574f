// The object module directory listing.
#ifndef LMREPORT_DIRECTORY_H
#define LMREPORT_DIRECTORY_H

#include <cstdint>

constexpr uint16_t kDirectoryMark = 0xBBBB;
constexpr unsigned kDirectoryHeadSize = 4;
constexpr unsigned kDirectoryEntrySize = 30;

// Prints the listing opener and, when directory_offset is not 0, one line per
// directory entry read from the input. Returns 0, 109, 110 or 111.
int report_directory(uint32_t directory_offset);

#endif
