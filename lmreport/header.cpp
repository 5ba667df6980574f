// The load module header: decoding and the header report.
#include "header.h"

#include <cstring>

#include "bytes.h"
#include "errors.h"
#include "format.h"
#include "input.h"
#include "report.h"

// LoadModuleHeader, 64 bytes at file offset 0, little-endian:
//   0x00  2  signature            0x4750, "P" then "G"
//   0x02  2  format_version       high byte major (signed), low byte minor
//   0x04  2  linker_version       as format_version
//   0x06  1  (not interpreted)
//   0x07  1  attribute_flags
//   0x08  8  module_name          NUL-terminated unless 8 characters long
//   0x10  2  version_number       0: none recorded
//   0x12  2  link_time            packed time
//   0x14  2  link_date            packed date
//   0x16  2  (not interpreted)
//   0x18  2  code_section_count   signed
//   0x1A  2  data_segment_size
//   0x1C  2  (not interpreted)
//   0x1E  2  init_pointer_count
//   0x20  8  (not interpreted)
//   0x28  4  directory_offset
//   0x2C  4  symbol_table_offset
//   0x30 16  (not interpreted)
void decode_header(const unsigned char* bytes, LoadModuleHeader* header) {
    header->signature = get_u16(bytes + 0x00);
    header->format_version = get_u16(bytes + 0x02);
    header->linker_version = get_u16(bytes + 0x04);
    header->attribute_flags = bytes[0x07];
    memcpy(header->module_name, bytes + 0x08, sizeof header->module_name);
    header->version_number = get_u16(bytes + 0x10);
    header->link_time = get_u16(bytes + 0x12);
    header->link_date = get_u16(bytes + 0x14);
    header->code_section_count = get_s16(bytes + 0x18);
    header->data_segment_size = get_u16(bytes + 0x1A);
    header->init_pointer_count = get_u16(bytes + 0x1E);
    header->directory_offset = get_u32(bytes + 0x28);
    header->symbol_table_offset = get_u32(bytes + 0x2C);
}

int read_input(unsigned char* buffer, unsigned count) {
    int result = input_fetch(buffer, count);
    if (result == INPUT_WHOLE) return 0;
    report(CHANNEL_ECHO, "*** %s on input file\n",
           result == INPUT_FAILED ? "Read Error" : "Unexpected end-of-file");
    return 1;
}

namespace {

struct FlagLine {
    uint8_t bit;
    const char* text;
};

// In the order the report tests them.
const FlagLine kFlagLines[] = {
    {0x80, "     ?? 0x80 bit shouldn't be set\n"},
    {0x40, "     has call trace tables\n"},
    {0x20, "     has data section segment fixups\n"},
    {0x10, "     ?? 0x10 bit shouldn't be set\n"},
    {0x08, "     ?? 0x08 bit shouldn't be set\n"},
    {0x04, "     data section is non-swappable\n"},
    {0x02, "     is a system load module\n"},
    {0x01, "     is the main load module\n"},
};

// A version word's major number is its high byte taken as signed.
int version_major(uint16_t word) {
    return static_cast<int16_t>(word) >> 8;
}
int version_minor(uint16_t word) {
    return word & 0xFF;
}

void print_header(const LoadModuleHeader& header) {
    char name[kNameFieldSize + 1];
    report(CHANNEL_TAGGED, "Load Module: %s\n\n", copy_name_field(name, header.module_name));
    format_time(header.link_time);
    format_date(header.link_date);
    report(CHANNEL_TAGGED, " - created by LINKER (V%d.%d) at %s %s\n",
           version_major(header.linker_version), version_minor(header.linker_version), time_text,
           date_text);
    report(CHANNEL_TAGGED, " - this is a format %d.%d load module%s\n",
           version_major(header.format_version), version_minor(header.format_version),
           header.format_version == kLatestFormat ? "" : " (NOT THE LATEST VERSION)");
    if (header.version_number != 0)
        report(CHANNEL_TAGGED, " - the version number is %u\n",
               static_cast<unsigned>(header.version_number));
    count_words(header.data_segment_size);
    report(CHANNEL_TAGGED, " - data segment size is %s byte%s\n", count_text, plural_suffix);
    count_words(header.init_pointer_count);
    report(CHANNEL_TAGGED, " - the data segment has %s initialized data pointer%s\n", count_text,
           plural_suffix);
    report(CHANNEL_TAGGED, " - attribute flags are 0x%02X\n",
           static_cast<unsigned>(header.attribute_flags));
    for (const FlagLine& flag : kFlagLines) {
        if (header.attribute_flags & flag.bit) report(CHANNEL_TAGGED, "%s", flag.text);
    }
}

}  // namespace

int report_header(LoadModuleHeader* header) {
    if (input_seek_start(0) != 0) return kErrorHeaderSeek;
    unsigned char bytes[kHeaderSize];
    if (read_input(bytes, sizeof bytes) != 0) return kErrorHeaderRead;
    decode_header(bytes, header);
    if (header->signature != kLoadModuleSignature) {
        report(CHANNEL_TAGGED, "File is NOT a valid load module\n");
        return kErrorNotLoadModule;
    }
    print_header(*header);
    return 0;
}
