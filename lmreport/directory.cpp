// The object module directory listing.
#include "directory.h"

#include <cstring>

#include "bytes.h"
#include "errors.h"
#include "format.h"
#include "input.h"
#include "listing.h"
#include "print_format.h"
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

constexpr unsigned kHeadCount = 2;
constexpr unsigned kEntrySect = 0;
constexpr unsigned kEntryModName = 2;
constexpr unsigned kModNameSize = 9;
constexpr unsigned kEntryFl = 11;
constexpr unsigned kEntryCLen = 14;
constexpr unsigned kEntryDLen = 18;
constexpr unsigned kEntryVer = 20;
constexpr unsigned kEntryModTime = 22;
constexpr unsigned kEntryModDate = 24;

const char kColumnHeader[] = " sect mod-name  fl  c-len d-len   mod-time-stamp    ver\n";
constexpr uint16_t kVersionThreshold = 1000;  // words up to this leave the column blank
constexpr TableErrors kOpenErrors = {kErrorDirectorySeek, kErrorDirectoryRead, kErrorDirectoryMark};

// The "ver" column: major.minor for words above 1000, else empty. Room for
// 63.1023, the longest text the rule gives.
void format_version(uint16_t ver, char (&version_text)[8]) {
    version_text[0] = '\0';
    if (ver > kVersionThreshold)
        format_text(version_text, sizeof version_text, "%u.%u", static_cast<unsigned>(ver >> 10),
                    static_cast<unsigned>(ver & 0x3FF));
}

void print_entry(const unsigned char* entry) {
    // A name that fills all nine bytes without a NUL prints those nine bytes.
    char name[kModNameSize + 1];
    memcpy(name, entry + kEntryModName, kModNameSize);
    name[kModNameSize] = '\0';
    format_time(get_u16(entry + kEntryModTime));
    format_date(get_u16(entry + kEntryModDate));
    char version_text[8];
    format_version(get_u16(entry + kEntryVer), version_text);
    report(CHANNEL_TAGGED, "%5d %-8s  %02X  %5u %5u   %s %s %6s\n",
           static_cast<int>(get_s16(entry + kEntrySect)), name,
           static_cast<unsigned>(entry[kEntryFl]),
           static_cast<unsigned>(get_u16(entry + kEntryCLen)),
           static_cast<unsigned>(get_u16(entry + kEntryDLen)), time_text, date_text, version_text);
}

}  // namespace

int report_directory(uint32_t directory_offset) {
    listing_open();
    if (directory_offset == 0) {
        report(CHANNEL_TAGGED, "** no object module directory in load module **\n");
        return 0;
    }
    unsigned char head[kDirectoryHeadSize];
    int result = input_open_table(directory_offset, kDirectoryMark, head, sizeof head, kOpenErrors);
    if (result != 0) return result;
    int count = get_s16(head + kHeadCount);

    ListingPage page;
    listing_start(&page, kColumnHeader);
    unsigned char entry[kDirectoryEntrySize];
    for (int i = 0; i < count; i++) {
        if (input_fetch(entry, sizeof entry) != INPUT_WHOLE) return kErrorDirectoryRead;
        listing_next_line(&page);
        print_entry(entry);
    }
    return 0;
}
