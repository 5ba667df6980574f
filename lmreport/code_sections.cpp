// The code section table listing.
#include "code_sections.h"

#include <cstdint>

#include "bytes.h"
#include "errors.h"
#include "format.h"
#include "input.h"
#include "report.h"

// CodeSectionEntry, 32 bytes, entry i at 0x40 + 32 * i, little-endian:
//   0x00  8  section_name       NUL-terminated unless 8 characters long
//   0x08  4  section_placement  bit 31 resident, bit 30 nocache
//   0x0C  2  section_length
//   0x0E 18  (not interpreted)
namespace {

constexpr uint32_t kResidentBit = 0x80000000u;
constexpr uint32_t kNoCacheBit = 0x40000000u;

const char* residence_text(uint32_t placement) {
    bool resident = (placement & kResidentBit) != 0;
    bool nocache = (placement & kNoCacheBit) != 0;
    if (resident) return nocache ? " (resident nocache)" : " (resident)";
    return nocache ? " (nocache)" : "";
}

}  // namespace

int report_code_sections(const LoadModuleHeader& header) {
    count_words(static_cast<uint16_t>(header.code_section_count));
    report(CHANNEL_TAGGED, " - The load module contains %s code section%s:\n", count_text,
           plural_suffix);
    for (int i = 0; i < header.code_section_count; i++) {
        long offset = static_cast<long>(kCodeSectionTableOffset) + kCodeSectionEntrySize * i;
        if (input_seek_start(offset) != 0) return kErrorSectionSeek;
        unsigned char entry[kCodeSectionEntrySize];
        if (read_input(entry, sizeof entry) != 0) return kErrorSectionRead;
        count_words(get_u16(entry + 0x0C));
        char name[kNameFieldSize + 1];
        report(CHANNEL_TAGGED, "    Code section %2d: %8s - length %s byte%s%s\n", i + 1,
               copy_name_field(name, entry), count_text, plural_suffix,
               residence_text(get_u32(entry + 0x08)));
    }
    return 0;
}
