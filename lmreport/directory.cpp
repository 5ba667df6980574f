// The object module directory: its head and each entry decoded and rendered.
#include "directory.h"

#include <cstring>

#include "bytes.h"
#include "errors.h"
#include "input.h"
#include "records.h"

// DirectoryHead, 4 bytes at directory_offset, little-endian:
//   0  2  mark   0xBBBB
//   2  2  count  signed; zero or negative means no entries
// DirectoryEntry, 30 bytes each, back to back after the head:
//   0  2  sect      signed
//   2  9  mod_name  NUL-terminated within the field
//  11  1  fl
//  12  2  (not interpreted)
//  14  2  c_len
//  16  2  (not interpreted)
//  18  2  d_len
//  20  2  ver       major in bits 15..10, minor in bits 9..0
//  22  2  mod_time  packed time
//  24  2  mod_date  packed date
//  26  4  (not interpreted)
namespace {

constexpr unsigned kModNameSize = 9;
constexpr TableErrors kOpenErrors = {kErrorDirectorySeek, kErrorDirectoryRead, kErrorDirectoryMark};

// A name that fills all nine bytes without a NUL keeps those nine bytes.
void decode_entry(const unsigned char* bytes, DirectoryEntry* entry) {
    entry->sect = get_s16(bytes + 0);
    entry->mod_name_length =
        static_cast<uint8_t>(get_text(entry->mod_name, bytes + 2, kModNameSize));
    entry->fl = bytes[11];
    entry->c_len = get_u16(bytes + 14);
    entry->d_len = get_u16(bytes + 18);
    entry->ver = get_u16(bytes + 20);
    decode_time(get_u16(bytes + 22), &entry->mod_time);
    decode_date(get_u16(bytes + 24), &entry->mod_date);
    entry->has_version = entry->ver > kVersionThreshold;
    entry->version_major = static_cast<uint8_t>(entry->ver >> 10);
    entry->version_minor = entry->ver & 0x3FFu;
}

}  // namespace

int report_directory(ReportRenderer& renderer, uint32_t directory_offset) {
    renderer.directory_opened();
    if (directory_offset == 0) {
        renderer.no_directory();
        return 0;
    }
    unsigned char bytes[kDirectoryHeadSize];
    int result =
        input_open_table(directory_offset, kDirectoryMark, bytes, sizeof bytes, kOpenErrors);
    if (result != 0) return result;
    DirectoryHead head = {get_u16(bytes), get_s16(bytes + 2)};
    renderer.directory_head(head);

    // Each entry is decoded where the read-ahead holds it.
    unsigned char scratch[kDirectoryEntrySize];
    for (int i = 0; i < head.count; i++) {
        const unsigned char* at = input_fetch_in_place(kDirectoryEntrySize, scratch, &result);
        if (result != INPUT_WHOLE) return kErrorDirectoryRead;
        DirectoryEntry entry;
        decode_entry(at, &entry);
        renderer.directory_entry(entry);
    }
    return 0;
}
