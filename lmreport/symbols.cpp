// The symbol table listing.
#include "symbols.h"

#include "bytes.h"
#include "errors.h"
#include "listing.h"
#include "platform.h"
#include "report.h"

// At symbol_table_offset, with nothing between the parts:
//   SymbolTableHead, 6 bytes, little-endian:
//     0  2  mark         0xCCCC
//     2  2  count        signed; zero or negative means no records
//     4  2  table_words  16-bit words of the word table, passed over unread
//   the word table, 2 * table_words bytes
//   count SymbolRecords, each after any number of zero filler bytes:
//     0  1  name_length  1 to 31
//     1  1  iC
//     2  2  ownx
//     4  2  sect
//     6  2  offs
//     8  1  fl
//     9  name_length bytes of symbol_name, no terminator
//   one zero byte, then the end mark 0xEEEE.
//
// Each record is fetched by one read that also takes the byte after it: that
// byte is the next record's length (or filler, or the final zero), and a NUL
// takes its place to end the name.
namespace {

const char kColumnHeader[] = " fl iC sect offs ownx symbol-name\n";

// The length byte, the fixed fields, the longest name and the byte after it.
constexpr unsigned kRecordBufferSize = 1 + 8 + kSymbolNameMax + 1;

void print_record(const unsigned char* record) {
    report(CHANNEL_TAGGED, " %02X %02X %04X %04X %04X %s\n", static_cast<unsigned>(record[8]),
           static_cast<unsigned>(record[1]), static_cast<unsigned>(get_u16(record + 4)),
           static_cast<unsigned>(get_u16(record + 6)), static_cast<unsigned>(get_u16(record + 2)),
           reinterpret_cast<const char*>(record + kSymbolFixedSize));
}

// Reads the records, each preceded by its filler bytes; pending_length holds
// the length byte read ahead. Returns 0 or the error number.
int list_records(int handle, int count, unsigned char* pending_length) {
    ListingPage page;
    listing_start(&page, kColumnHeader);
    unsigned char record[kRecordBufferSize];
    for (int i = 0; i < count; i++) {
        while (*pending_length == 0) {
            if (platform_read(handle, pending_length, 1) != 1) return kErrorSymbolFiller;
        }
        if (*pending_length > kSymbolNameMax) return kErrorSymbolLength;
        unsigned length = *pending_length;
        record[0] = *pending_length;
        long want = static_cast<long>(length + kSymbolFixedSize);
        if (platform_read(handle, record + 1, static_cast<unsigned>(want)) != want)
            return kErrorSymbolRecord;
        *pending_length = record[want];
        record[want] = '\0';
        listing_next_line(&page);
        print_record(record);
    }
    return 0;
}

}  // namespace

int report_symbol_table(int handle, uint32_t symbol_table_offset) {
    listing_open();
    if (symbol_table_offset == 0) {
        report(CHANNEL_TAGGED, "** no symbol table in load module **\n");
        return 0;
    }
    int32_t position = static_cast<int32_t>(symbol_table_offset);
    if (position < 0 || platform_seek_start(handle, position) < 0) return kErrorSymbolSeek;
    unsigned char head[kSymbolHeadSize];
    if (platform_read(handle, head, sizeof head) != static_cast<long>(sizeof head))
        return kErrorSymbolHead;
    if (get_u16(head) != kSymbolTableMark) return kErrorSymbolMark;
    long table_bytes = 2L * get_u16(head + 4);
    if (platform_seek_current(handle, table_bytes) < 0) return kErrorSymbolWords;

    unsigned char pending_length = 0;
    if (platform_read(handle, &pending_length, 1) != 1) return kErrorSymbolFirst;
    int result = list_records(handle, get_s16(head + 2), &pending_length);
    if (result != 0) return result;
    if (pending_length != 0) return kErrorSymbolLast;
    unsigned char end_mark[2];
    if (platform_read(handle, end_mark, sizeof end_mark) != static_cast<long>(sizeof end_mark))
        return kErrorSymbolEndRead;
    if (get_u16(end_mark) != kSymbolEndMark) return kErrorSymbolEnd;
    return 0;
}
