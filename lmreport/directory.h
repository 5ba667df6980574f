// The object module directory listing.
#ifndef LMREPORT_DIRECTORY_H
#define LMREPORT_DIRECTORY_H

#include <cstdint>

#include "records.h"

constexpr uint16_t kDirectoryMark = 0xBBBB;
constexpr unsigned kDirectoryHeadSize = 4;
constexpr unsigned kDirectoryEntrySize = 30;

// Hands the renderer the listing's opening and, when directory_offset is not
// 0, its head and each entry read from the input. Returns 0, 109, 110 or 111.
int report_directory(ReportRenderer& renderer, uint32_t directory_offset);

#endif
