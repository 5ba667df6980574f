// The code section table: each entry decoded and rendered.
#include "code_sections.h"

#include <cstdint>

#include "bytes.h"
#include "errors.h"
#include "input.h"
#include "records.h"

// The entry's fields as code_sections.h lays them out; a name of 8
// characters has no NUL.
namespace {

void decode_code_section(const unsigned char* bytes, int number, CodeSectionEntry* entry) {
    using namespace code_section_field;
    entry->number = number;
    entry->section_name_length = static_cast<uint8_t>(
        get_text(entry->section_name, bytes + kSectionName.offset, kSectionName.size));
    entry->section_placement = get_u32(bytes + kSectionPlacement.offset);
    entry->section_length = get_u16(bytes + kSectionLength.offset);
    entry->resident = (entry->section_placement & kResidentBit) != 0;
    entry->nocache = (entry->section_placement & kNoCacheBit) != 0;
}

}  // namespace

// Each entry is decoded where the read-ahead holds it, else sought and read.
int report_code_sections(ReportRenderer& renderer, const LoadModuleHeader& header) {
    renderer.code_section_count(header.code_section_count);
    const int listed = code_sections_listed(header.code_section_count);
    unsigned char bytes[kCodeSectionEntrySize];
    int64_t offset = kCodeSectionTableOffset;
    for (int i = 0; i < listed; i++, offset += kCodeSectionEntrySize) {
        const unsigned char* at = input_take_at(offset, kCodeSectionEntrySize);
        if (at == nullptr) {
            if (input_seek_start(offset) != 0) {
                renderer.stopped({PART_CODE_SECTION, offset, kCodeSectionEntrySize, offset});
                return kErrorSectionSeek;
            }
            int read = input_fetch(bytes, sizeof bytes);
            if (read != INPUT_WHOLE) {
                renderer.read_failure(read == INPUT_FAILED);
                renderer.stopped(
                    {PART_CODE_SECTION, offset, kCodeSectionEntrySize, stop_refused(read, offset)});
                return kErrorSectionRead;
            }
            at = bytes;
        }
        CodeSectionEntry entry;
        decode_code_section(at, i + 1, &entry);
        entry.offset = offset;
        renderer.code_section(entry);
    }
    return 0;
}
