// The object module directory listing.
#include "directory.h"

#include <cstdio>
#include <cstring>

#include "bytes.h"
#include "errors.h"
#include "format.h"
#include "listing.h"
#include "platform.h"
#include "report.h"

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

const char kColumnHeader[] = " sect mod-name  fl  c-len d-len   mod-time-stamp    ver\n";
constexpr unsigned kModNameSize = 9;
constexpr uint16_t kVersionThreshold = 1000;  // words up to this leave the column blank

// The "ver" column: major.minor for words above 1000, else empty. Room for
// 63.1023, the longest text the rule gives.
void format_version(uint16_t ver, char (&version_text)[8]) {
    version_text[0] = '\0';
    if (ver > kVersionThreshold)
        snprintf(version_text, sizeof version_text, "%u.%u", static_cast<unsigned>(ver >> 10),
                 static_cast<unsigned>(ver & 0x3FF));
}

void print_entry(const unsigned char* entry) {
    // A name that fills all nine bytes without a NUL prints those nine bytes.
    char name[kModNameSize + 1];
    memcpy(name, entry + 2, kModNameSize);
    name[kModNameSize] = '\0';
    format_time(get_u16(entry + 22));
    format_date(get_u16(entry + 24));
    char version_text[8];
    format_version(get_u16(entry + 20), version_text);
    report(CHANNEL_TAGGED, "%5d %-8s  %02X  %5u %5u   %s %s %6s\n",
           static_cast<int>(get_s16(entry + 0)), name, static_cast<unsigned>(entry[11]),
           static_cast<unsigned>(get_u16(entry + 14)), static_cast<unsigned>(get_u16(entry + 18)),
           time_text, date_text, version_text);
}

}  // namespace

int report_directory(int handle, uint32_t directory_offset) {
    listing_open();
    if (directory_offset == 0) {
        report(CHANNEL_TAGGED, "** no object module directory in load module **\n");
        return 0;
    }
    int32_t position = static_cast<int32_t>(directory_offset);
    if (position < 0 || platform_seek_start(handle, position) < 0) return kErrorDirectorySeek;
    unsigned char head[kDirectoryHeadSize];
    if (platform_read(handle, head, sizeof head) != static_cast<long>(sizeof head))
        return kErrorDirectoryRead;
    if (get_u16(head) != kDirectoryMark) return kErrorDirectoryMark;
    int count = get_s16(head + 2);

    ListingPage page;
    listing_start(&page, kColumnHeader);
    unsigned char entry[kDirectoryEntrySize];
    for (int i = 0; i < count; i++) {
        if (platform_read(handle, entry, sizeof entry) != static_cast<long>(sizeof entry))
            return kErrorDirectoryRead;
        listing_next_line(&page);
        print_entry(entry);
    }
    return 0;
}
