// The symbol table: its head and each record decoded and rendered.
#include "symbols.h"

#include "bytes.h"
#include "errors.h"
#include "header.h"
#include "input.h"
#include "records.h"

// The head and the records as symbols.h lays them out.
//
// Each record is fetched by one read that also takes the byte after it: that
// byte is the next record's length (or filler, or the final zero).
namespace {

constexpr TableErrors kOpenErrors = {kErrorSymbolSeek, kErrorSymbolHead, kErrorSymbolMark};

// The record's bytes after its length byte, and the byte that follows it.
constexpr unsigned kRecordReadMost = kSymbolFixedSize - 1 + kSymbolNameMax + 1;

// Where a field lies in the bytes read after the record's length byte.
constexpr unsigned after_length(const RecordField& field) {
    return field.offset - symbol_field::kNameLength.size;
}

// bytes holds the record from its offset 1 on (its length byte read ahead);
// returns the byte after it.
unsigned char decode_record(unsigned length, const unsigned char* bytes, SymbolRecord* record) {
    using namespace symbol_field;
    record->name_length = static_cast<uint8_t>(length);
    record->iC = bytes[after_length(kIC)];
    record->ownx = get_u16(bytes + after_length(kOwnx));
    record->sect = get_u16(bytes + after_length(kSect));
    record->offs = get_u16(bytes + after_length(kOffs));
    record->fl = bytes[after_length(kFl)];
    record->symbol_name_text_length = static_cast<uint8_t>(
        get_text(record->symbol_name, bytes + after_length(kSymbolName), length));
    return bytes[after_length(kSymbolName) + length];
}

// Reads the records, each preceded by its filler bytes; pending_length holds
// the length byte read ahead, which lies at *at. Returns 0 or the error
// number, with *at where the byte read ahead lies.
int list_records(ReportRenderer& renderer, int count, unsigned char* pending_length, int64_t* at) {
    unsigned char scratch[kRecordReadMost];
    int64_t offset = *at;
    for (int i = 0; i < count; i++) {
        if (*pending_length == 0) {
            // The filler, up to the byte that is not zero: the reader stands
            // after it, or at the end of the file.
            int skipped = input_skip_zeros(pending_length);
            int64_t after = input_position();
            if (skipped != INPUT_WHOLE) {
                if (skipped == INPUT_SHORT && after > offset)
                    renderer.filler(offset, after - offset);
                renderer.stopped({PART_SYMBOL, after < 0 ? offset : after, 1,
                                  stop_refused(skipped, after < 0 ? offset : after)});
                return kErrorSymbolFiller;
            }
            renderer.filler(offset, after - 1 - offset);
            offset = after - 1;
        }
        unsigned length = *pending_length;
        if (length > kSymbolNameMax) {
            renderer.stopped({PART_SYMBOL, offset, length + kSymbolFixedSize, offset});
            return kErrorSymbolLength;
        }
        int result;
        const unsigned char* bytes =
            input_fetch_in_place(length + kSymbolFixedSize, scratch, &result);
        if (result != INPUT_WHOLE) {
            renderer.stopped(
                {PART_SYMBOL, offset, length + kSymbolFixedSize + 1, stop_refused(result, offset)});
            return kErrorSymbolRecord;
        }
        SymbolRecord record;
        *pending_length = decode_record(length, bytes, &record);
        record.offset = offset;
        renderer.symbol(record);
        offset += length + kSymbolFixedSize;
    }
    *at = offset;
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
    ReadStop stop = {PART_SYMBOL_HEAD, 0, 0, 0};
    int result = input_open_table(symbol_table_offset, kSymbolTableMark, bytes, sizeof bytes,
                                  kOpenErrors, header_field::kSymbolTableOffset.offset, &stop);
    if (result != 0) {
        renderer.stopped(stop);
        return result;
    }
    using namespace symbol_head_field;
    SymbolTableHead head = {get_u16(bytes + kMark.offset), get_s16(bytes + kCount.offset),
                            get_u16(bytes + kTableWords.offset), symbol_table_offset};
    renderer.symbol_table_head(head);
    int64_t words_at = head.offset + kSymbolHeadSize;
    int64_t table_bytes = 2 * static_cast<int64_t>(head.table_words);
    if (input_seek_current(table_bytes) != 0) {
        renderer.stopped({PART_WORD_TABLE, words_at, table_bytes, words_at});
        return kErrorSymbolWords;
    }

    // The byte after the word table, which shows that the table lies whole
    // in the file.
    int64_t at = words_at + table_bytes;
    unsigned char pending_length = 0;
    int read = input_fetch(&pending_length, 1);
    if (read != INPUT_WHOLE) {
        renderer.stopped({PART_SYMBOL, at, 1, stop_refused(read, at)});
        return kErrorSymbolFirst;
    }
    if (table_bytes != 0) renderer.word_table(words_at, table_bytes);
    result = list_records(renderer, head.count, &pending_length, &at);
    if (result != 0) return result;
    // The final zero byte and the end mark, 3 bytes at at.
    if (pending_length != 0) {
        renderer.stopped({PART_SYMBOL_END, at, 3, at});
        return kErrorSymbolLast;
    }
    unsigned char end_mark[2];
    read = input_fetch(end_mark, sizeof end_mark);
    if (read != INPUT_WHOLE) {
        renderer.stopped({PART_SYMBOL_END, at, 3, stop_refused(read, at + 1)});
        return kErrorSymbolEndRead;
    }
    if (get_u16(end_mark) != kSymbolEndMark) {
        renderer.stopped({PART_SYMBOL_END, at, 3, at + 1});
        return kErrorSymbolEnd;
    }
    renderer.symbol_end(at);
    return 0;
}
