// The 64-byte load module header and the header report.
#ifndef LMREPORT_HEADER_H
#define LMREPORT_HEADER_H

#include "records.h"

// Fills header from the 64 bytes of a header as stored.
void decode_header(const unsigned char* bytes, LoadModuleHeader* header);

// Reads the header from the start of the input file, checks its mark and
// hands it to the renderer. Returns 0, 9, 10 or 11.
int report_header(ReportRenderer& renderer, LoadModuleHeader* header);

#endif
