// The symbol table listing.
#include "symbols.h"

#include "bytes.h"
#include "errors.h"
#include "input.h"
#include "listing.h"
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

constexpr unsigned kHeadCount = 2;
constexpr unsigned kHeadTableWords = 4;
constexpr unsigned kRecordLength = 0;
constexpr unsigned kRecordIC = 1;
constexpr unsigned kRecordOwnx = 2;
constexpr unsigned kRecordSect = 4;
constexpr unsigned kRecordOffs = 6;
constexpr unsigned kRecordFl = 8;
constexpr unsigned kRecordName = kSymbolFixedSize;

const char kColumnHeader[] = " fl iC sect offs ownx symbol-name\n";
constexpr TableErrors kOpenErrors = {kErrorSymbolSeek, kErrorSymbolHead, kErrorSymbolMark};

// The length byte, the fixed fields, the longest name and the byte after it.
constexpr unsigned kRecordBufferSize = kSymbolFixedSize + kSymbolNameMax + 1;

void print_record(const unsigned char* record) {
    report(CHANNEL_TAGGED, " %02X %02X %04X %04X %04X %s\n",
           static_cast<unsigned>(record[kRecordFl]), static_cast<unsigned>(record[kRecordIC]),
           static_cast<unsigned>(get_u16(record + kRecordSect)),
           static_cast<unsigned>(get_u16(record + kRecordOffs)),
           static_cast<unsigned>(get_u16(record + kRecordOwnx)),
           reinterpret_cast<const char*>(record + kRecordName));
}

// Reads the records, each preceded by its filler bytes; pending_length holds
// the length byte read ahead. Returns 0 or the error number.
int list_records(int count, unsigned char* pending_length) {
    ListingPage page;
    listing_start(&page, kColumnHeader);
    unsigned char record[kRecordBufferSize];
    for (int i = 0; i < count; i++) {
        if (*pending_length == 0 && input_skip_zeros(pending_length) != INPUT_WHOLE)
            return kErrorSymbolFiller;
        if (*pending_length > kSymbolNameMax) return kErrorSymbolLength;
        unsigned length = *pending_length;
        record[kRecordLength] = *pending_length;
        unsigned want = length + kSymbolFixedSize;
        if (input_fetch(record + 1, want) != INPUT_WHOLE) return kErrorSymbolRecord;
        *pending_length = record[want];
        record[want] = '\0';
        listing_next_line(&page);
        print_record(record);
    }
    return 0;
}

}  // namespace

int report_symbol_table(uint32_t symbol_table_offset) {
    listing_open();
    if (symbol_table_offset == 0) {
        report(CHANNEL_TAGGED, "** no symbol table in load module **\n");
        return 0;
    }
    unsigned char head[kSymbolHeadSize];
    int result =
        input_open_table(symbol_table_offset, kSymbolTableMark, head, sizeof head, kOpenErrors);
    if (result != 0) return result;
    int64_t table_bytes = 2 * static_cast<int64_t>(get_u16(head + kHeadTableWords));
    if (input_seek_current(table_bytes) != 0) return kErrorSymbolWords;

    unsigned char pending_length = 0;
    if (input_fetch(&pending_length, 1) != INPUT_WHOLE) return kErrorSymbolFirst;
    result = list_records(get_s16(head + kHeadCount), &pending_length);
    if (result != 0) return result;
    if (pending_length != 0) return kErrorSymbolLast;
    unsigned char end_mark[2];
    if (input_fetch(end_mark, sizeof end_mark) != INPUT_WHOLE) return kErrorSymbolEndRead;
    if (get_u16(end_mark) != kSymbolEndMark) return kErrorSymbolEnd;
    return 0;
}
