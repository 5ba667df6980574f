// The 64-byte load module header and the header report.
#ifndef LMREPORT_HEADER_H
#define LMREPORT_HEADER_H

#include <cstdint>

#include "format.h"

constexpr unsigned kHeaderSize = 64;
constexpr uint16_t kLoadModuleSignature = 0x4750;  // the bytes "P", "G"
constexpr uint16_t kLatestFormat = 0x010B;         // format 1.11

struct LoadModuleHeader {
    uint16_t signature;
    uint16_t format_version;
    uint16_t linker_version;
    uint8_t attribute_flags;
    unsigned char module_name[kNameFieldSize];
    uint16_t version_number;
    uint16_t link_time;
    uint16_t link_date;
    int16_t code_section_count;
    uint16_t data_segment_size;
    uint16_t init_pointer_count;
    uint32_t directory_offset;     // 0: no object module directory
    uint32_t symbol_table_offset;  // 0: no symbol table
};

// Fills header from the 64 bytes of a header as stored.
void decode_header(const unsigned char* bytes, LoadModuleHeader* header);

// Reads exactly count bytes (0 to 65535) at the input's current position.
// Returns 0, or 1 after printing the input error line. The header and the
// code section table read through it.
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
