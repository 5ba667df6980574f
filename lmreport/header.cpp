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

// The fields as header.h lays them out.
void decode_header(const unsigned char* bytes, LoadModuleHeader* header) {
    namespace f = header_field;
    header->signature = get_u16(bytes + f::kSignature.offset);
    uint16_t format_word = get_u16(bytes + f::kFormatVersion.offset);
    header->format_version = decode_version(format_word);
    header->linker_version = decode_version(get_u16(bytes + f::kLinkerVersion.offset));
    header->attribute_flags = bytes[f::kAttributeFlags.offset];
    header->module_name_length = static_cast<uint8_t>(
        get_text(header->module_name, bytes + f::kModuleName.offset, f::kModuleName.size));
    header->version_number = get_u16(bytes + f::kVersionNumber.offset);
    decode_time(get_u16(bytes + f::kLinkTime.offset), &header->link_time);
    decode_date(get_u16(bytes + f::kLinkDate.offset), &header->link_date);
    header->code_section_count = get_s16(bytes + f::kCodeSectionCount.offset);
    header->data_segment_size = get_u16(bytes + f::kDataSegmentSize.offset);
    header->init_pointer_count = get_u16(bytes + f::kInitPointerCount.offset);
    header->directory_offset = get_u32(bytes + f::kDirectoryOffset.offset);
    header->symbol_table_offset = get_u32(bytes + f::kSymbolTableOffset.offset);
    header->latest_format = format_word == kLatestFormat;
}

int report_header(ReportRenderer& renderer, LoadModuleHeader* header) {
    if (input_seek_start(0) != 0) {
        renderer.stopped({PART_HEADER, 0, kHeaderSize, 0});
        return kErrorHeaderSeek;
    }
    unsigned char bytes[kHeaderSize];
    int read = input_fetch(bytes, sizeof bytes);
    if (read != INPUT_WHOLE) {
        renderer.read_failure(read == INPUT_FAILED);
        renderer.stopped({PART_HEADER, 0, kHeaderSize, stop_refused(read, 0)});
        return kErrorHeaderRead;
    }
    decode_header(bytes, header);
    if (header->signature != kLoadModuleSignature) {
        renderer.not_load_module();
        renderer.stopped({PART_HEADER, 0, kHeaderSize, header_field::kSignature.offset});
        return kErrorNotLoadModule;
    }
    renderer.header(*header);
    return 0;
}
