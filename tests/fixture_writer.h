// Builds load module images from readable field values, so that every test
// shows the bytes it depends on. Offsets and counts that a test leaves unset
// are the ones the layout gives; a test that sets one builds a damaged module.
#ifndef TESTS_FIXTURE_WRITER_H
#define TESTS_FIXTURE_WRITER_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fixture {

using Bytes = std::vector<unsigned char>;

// Packed time and date words of the load module format.
uint16_t dos_time(int hours, int minutes, int seconds = 0);
uint16_t dos_date(int year, int month, int day);

struct Header {
    uint16_t signature = 0x4750;
    uint16_t format_version = 0x010B;
    uint16_t linker_version = 0x0203;
    uint8_t byte_6 = 0;
    uint8_t attribute_flags = 0;
    std::string module_name = "TEST";  // raw bytes, NUL-padded to 8
    uint16_t version_number = 0;
    uint16_t link_time = 0;
    uint16_t link_date = 0;
    std::optional<int16_t> code_section_count;  // default: the sections given
    uint16_t data_segment_size = 0;
    uint16_t init_pointer_count = 0;
    std::optional<uint32_t> directory_offset;     // default: where the directory lies, or 0
    std::optional<uint32_t> symbol_table_offset;  // default: where the table lies, or 0
};

struct CodeSection {
    std::string name;  // raw bytes, NUL-padded to 8
    uint32_t placement = 0;
    uint16_t length = 0;
};

struct DirectoryEntry {
    int16_t sect = 0;
    std::string mod_name;  // raw bytes, NUL-padded to 9
    uint8_t fl = 0;
    uint16_t c_len = 0;
    uint16_t d_len = 0;
    uint16_t ver = 0;
    uint16_t mod_time = 0;
    uint16_t mod_date = 0;
};

struct Directory {
    uint16_t mark = 0xBBBB;
    std::optional<int16_t> count;  // default: the entries given
    std::vector<DirectoryEntry> entries;
};

struct Symbol {
    unsigned fillers_before = 0;  // zero bytes in front of the record
    uint8_t iC = 0;
    uint16_t ownx = 0;
    uint16_t sect = 0;
    uint16_t offs = 0;
    uint8_t fl = 0;
    std::string name;                    // raw bytes
    std::optional<uint8_t> name_length;  // default: the name's length
};

struct SymbolTable {
    uint16_t mark = 0xCCCC;
    std::optional<int16_t> count;         // default: the symbols given
    std::vector<uint16_t> words;          // the word table
    std::optional<uint16_t> table_words;  // default: the words given
    std::vector<Symbol> symbols;
    Bytes after_records = {0};                  // between the last record and the end mark
    std::optional<uint16_t> end_mark = 0xEEEE;  // nullopt: the file ends before it
};

struct Module {
    Header header;
    std::vector<CodeSection> sections;
    std::optional<Directory> directory;
    std::optional<SymbolTable> symbols;
};

// Where the parts of a built image begin.
struct Layout {
    size_t directory = 0;     // 0 when there is none
    size_t symbol_table = 0;  // 0 when there is none
    size_t size = 0;
};

// The header, the code section table at 0x40, then the directory and the
// symbol table, each directly after the part before it.
Bytes build(const Module& module, Layout* layout = nullptr);

// A directory entry and a symbol record from their fields in the order the
// listings print them.
DirectoryEntry entry(int16_t sect, const std::string& mod_name, uint8_t fl, uint16_t c_len,
                     uint16_t d_len, uint16_t mod_time, uint16_t mod_date, uint16_t ver);
Symbol symbol(uint8_t fl, uint8_t iC, uint16_t sect, uint16_t offs, uint16_t ownx,
              const std::string& name, unsigned fillers_before = 0);

// Writes the built module to path; false (with the reason on standard error)
// when it cannot.
bool write_module(const std::string& path, const Module& module);

// The 30 bytes of one directory entry and the bytes of one symbol record
// (fillers included), for tests that lay out a table by hand.
Bytes entry_bytes(const DirectoryEntry& entry);
Bytes record_bytes(const Symbol& symbol);

}  // namespace fixture

#endif
