// The object module directory: its head and each entry decoded and rendered.
#include "directory.h"

#include <cstring>

#include "bytes.h"
#include "errors.h"
#include "header.h"
#include "input.h"
#include "records.h"

// The head and the entries as directory.h lays them out.
namespace {

constexpr TableErrors kOpenErrors = {kErrorDirectorySeek, kErrorDirectoryRead, kErrorDirectoryMark};

// A name that fills all nine bytes without a NUL keeps those nine bytes.
void decode_entry(const unsigned char* bytes, DirectoryEntry* entry) {
    using namespace directory_entry_field;
    entry->sect = get_s16(bytes + kSect.offset);
    entry->mod_name_length =
        static_cast<uint8_t>(get_text(entry->mod_name, bytes + kModName.offset, kModName.size));
    entry->fl = bytes[kFl.offset];
    entry->c_len = get_u16(bytes + kCLen.offset);
    entry->d_len = get_u16(bytes + kDLen.offset);
    entry->ver = get_u16(bytes + kVer.offset);
    decode_time(get_u16(bytes + kModTime.offset), &entry->mod_time);
    decode_date(get_u16(bytes + kModDate.offset), &entry->mod_date);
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
    ReadStop stop = {PART_DIRECTORY_HEAD, 0, 0, 0};
    int result = input_open_table(directory_offset, kDirectoryMark, bytes, sizeof bytes,
                                  kOpenErrors, header_field::kDirectoryOffset.offset, &stop);
    if (result != 0) {
        renderer.stopped(stop);
        return result;
    }
    DirectoryHead head = {get_u16(bytes + directory_field::kMark.offset),
                          get_s16(bytes + directory_field::kCount.offset), directory_offset};
    renderer.directory_head(head);

    // Each entry is decoded where the read-ahead holds it.
    unsigned char scratch[kDirectoryEntrySize];
    int64_t offset = head.offset + kDirectoryHeadSize;
    for (int i = 0; i < head.count; i++, offset += kDirectoryEntrySize) {
        const unsigned char* at = input_fetch_in_place(kDirectoryEntrySize, scratch, &result);
        if (result != INPUT_WHOLE) {
            renderer.stopped(
                {PART_DIRECTORY_ENTRY, offset, kDirectoryEntrySize, stop_refused(result, offset)});
            return kErrorDirectoryRead;
        }
        DirectoryEntry entry;
        decode_entry(at, &entry);
        entry.offset = offset;
        renderer.directory_entry(entry);
    }
    return 0;
}
