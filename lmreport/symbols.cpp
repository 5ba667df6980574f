// The symbol table: its head and each record decoded and rendered.
#include "symbols.h"

#include "bytes.h"
#include "errors.h"
#include "input.h"
#include "records.h"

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
// byte is the next record's length (or filler, or the final zero).
namespace {

constexpr TableErrors kOpenErrors = {kErrorSymbolSeek, kErrorSymbolHead, kErrorSymbolMark};

// The record's bytes after its length byte, and the byte that follows it.
constexpr unsigned kRecordReadMost = kSymbolFixedSize - 1 + kSymbolNameMax + 1;

// bytes holds the record from its offset 1 on; returns the byte after it.
unsigned char decode_record(unsigned length, const unsigned char* bytes, SymbolRecord* record) {
    record->name_length = static_cast<uint8_t>(length);
    record->iC = bytes[0];
    record->ownx = get_u16(bytes + 1);
    record->sect = get_u16(bytes + 3);
    record->offs = get_u16(bytes + 5);
    record->fl = bytes[7];
    record->symbol_name_text_length =
        static_cast<uint8_t>(get_text(record->symbol_name, bytes + 8, length));
    return bytes[8 + length];
}

// Reads the records, each preceded by its filler bytes; pending_length holds
// the length byte read ahead. Returns 0 or the error number.
int list_records(ReportRenderer& renderer, int count, unsigned char* pending_length) {
    unsigned char scratch[kRecordReadMost];
    for (int i = 0; i < count; i++) {
        if (*pending_length == 0 && input_skip_zeros(pending_length) != INPUT_WHOLE)
            return kErrorSymbolFiller;
        if (*pending_length > kSymbolNameMax) return kErrorSymbolLength;
        unsigned length = *pending_length;
        int result;
        const unsigned char* at = input_fetch_in_place(length + kSymbolFixedSize, scratch, &result);
        if (result != INPUT_WHOLE) return kErrorSymbolRecord;
        SymbolRecord record;
        *pending_length = decode_record(length, at, &record);
        renderer.symbol(record);
    }
    return 0;
}

}  // namespace

int report_symbol_table(ReportRenderer& renderer, uint32_t symbol_table_offset) {
    renderer.symbol_table_opened();
    if (symbol_table_offset == 0) {
        renderer.no_symbol_table();
        return 0;
    }
    unsigned char bytes[kSymbolHeadSize];
    int result =
        input_open_table(symbol_table_offset, kSymbolTableMark, bytes, sizeof bytes, kOpenErrors);
    if (result != 0) return result;
    SymbolTableHead head = {get_u16(bytes), get_s16(bytes + 2), get_u16(bytes + 4)};
    renderer.symbol_table_head(head);
    int64_t table_bytes = 2 * static_cast<int64_t>(head.table_words);
    if (input_seek_current(table_bytes) != 0) return kErrorSymbolWords;

    unsigned char pending_length = 0;
    if (input_fetch(&pending_length, 1) != INPUT_WHOLE) return kErrorSymbolFirst;
    result = list_records(renderer, head.count, &pending_length);
    if (result != 0) return result;
    if (pending_length != 0) return kErrorSymbolLast;
    unsigned char end_mark[2];
    if (input_fetch(end_mark, sizeof end_mark) != INPUT_WHOLE) return kErrorSymbolEndRead;
    if (get_u16(end_mark) != kSymbolEndMark) return kErrorSymbolEnd;
    return 0;
}
