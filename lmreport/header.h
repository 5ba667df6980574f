// The 64-byte load module header and the header report.
#ifndef LMREPORT_HEADER_H
#define LMREPORT_HEADER_H

#include "records.h"

// Fills header from the 64 bytes of a header as stored.
void decode_header(const unsigned char* bytes, LoadModuleHeader* header);

// Reads exactly count bytes (0 to 65535) at the input's current position.
// Returns 0, or 1 with the failure kept for the input error line, which the
// run prints. The header and the code section table read through it.
int read_input(unsigned char* buffer, unsigned count);

// The failure of the run's last read_input that failed, as its input error
// line names it ("Read Error", "Unexpected end-of-file"), or null; and its
// reset for a fresh run.
const char* read_input_failure();
void read_input_reset();

// Reads the header from the start of the input file, checks its mark and
// prints the header report. Returns 0, 9, 10 or 11.
int report_header(LoadModuleHeader* header);

#endif
