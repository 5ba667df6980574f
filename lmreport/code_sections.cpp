// The code section table: each entry decoded and rendered.
#include "code_sections.h"

#include <cstdint>

#include "bytes.h"
#include "errors.h"
#include "input.h"
#include "records.h"

// CodeSectionEntry, 32 bytes, entry i at 0x40 + 32 * i, little-endian:
//   0x00  8  section_name       NUL-terminated unless 8 characters long
//   0x08  4  section_placement  bit 31 resident, bit 30 nocache
//   0x0C  2  section_length
//   0x0E 18  (not interpreted)
namespace {

void decode_code_section(const unsigned char* bytes, int number, CodeSectionEntry* entry) {
    entry->number = number;
    entry->section_name_length =
        static_cast<uint8_t>(get_text(entry->section_name, bytes + 0x00, kNameFieldSize));
    entry->section_placement = get_u32(bytes + 0x08);
    entry->section_length = get_u16(bytes + 0x0C);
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
            if (input_seek_start(offset) != 0) return kErrorSectionSeek;
            int read = input_fetch(bytes, sizeof bytes);
            if (read != INPUT_WHOLE) {
                renderer.read_failure(read == INPUT_FAILED);
                return kErrorSectionRead;
            }
            at = bytes;
        }
        CodeSectionEntry entry;
        decode_code_section(at, i + 1, &entry);
        renderer.code_section(entry);
    }
    return 0;
}
