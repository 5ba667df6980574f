// The load module header: decoding and the header report.
#include "header.h"

#include "bytes.h"
#include "errors.h"
#include "input.h"
#include "records.h"

namespace {

// A version word: the major number its high byte taken as signed, the minor
// its low byte.
Version decode_version(uint16_t word) {
    return {static_cast<int16_t>(word) >> 8, word & 0xFFu};
}

}  // namespace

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
    uint16_t format_word = get_u16(bytes + 0x02);
    header->format_version = decode_version(format_word);
    header->linker_version = decode_version(get_u16(bytes + 0x04));
    header->attribute_flags = bytes[0x07];
    header->module_name_length =
        static_cast<uint8_t>(get_text(header->module_name, bytes + 0x08, kNameFieldSize));
    header->version_number = get_u16(bytes + 0x10);
    decode_time(get_u16(bytes + 0x12), &header->link_time);
    decode_date(get_u16(bytes + 0x14), &header->link_date);
    header->code_section_count = get_s16(bytes + 0x18);
    header->data_segment_size = get_u16(bytes + 0x1A);
    header->init_pointer_count = get_u16(bytes + 0x1E);
    header->directory_offset = get_u32(bytes + 0x28);
    header->symbol_table_offset = get_u32(bytes + 0x2C);
    header->latest_format = format_word == kLatestFormat;
}

int report_header(ReportRenderer& renderer, LoadModuleHeader* header) {
    if (input_seek_start(0) != 0) return kErrorHeaderSeek;
    unsigned char bytes[kHeaderSize];
    int read = input_fetch(bytes, sizeof bytes);
    if (read != INPUT_WHOLE) {
        renderer.read_failure(read == INPUT_FAILED);
        return kErrorHeaderRead;
    }
    decode_header(bytes, header);
    if (header->signature != kLoadModuleSignature) {
        renderer.not_load_module();
        return kErrorNotLoadModule;
    }
    renderer.header(*header);
    return 0;
}
