// The load module fixture writer.
#include "fixture_writer.h"

#include <cstdio>

namespace fixture {

namespace {

// Turns the field values of a module into the bytes of a load module image. Small put functions
// append to a growing byte vector, with numbers stored low byte first, and larger ones lay out the
// header, sections, directory and symbol table from them. Counts, lengths and offsets come from
// the actual contents unless the caller set a value, which is then written as it is without
// changing the rest of the image. That lets a test damage one field at a time.
void put_u8(Bytes& out, unsigned value) {
    out.push_back(static_cast<unsigned char>(value));
}

void put_u16(Bytes& out, unsigned value) {
    put_u8(out, value & 0xFF);
    put_u8(out, (value >> 8) & 0xFF);
}

// The low word goes first, so 0x80000000 becomes the bytes 00 00 00 80.
void put_u32(Bytes& out, uint32_t value) {
    put_u16(out, value & 0xFFFF);
    put_u16(out, value >> 16);
}

// The text's bytes, cut or NUL-padded to width.
void put_field(Bytes& out, const std::string& text, size_t width) {
    // A text that fills the width gets no closing NUL: "PAYROLL" in 8 bytes has one, a name of 8
    // characters has none.
    for (size_t i = 0; i < width; i++)
        put_u8(out, i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
}

void put_zeros(Bytes& out, size_t count) {
    out.insert(out.end(), count, 0);
}

// The fields and zero gaps add up to 64 bytes, which build counts on when it works out offsets.
// The directory offset lands at byte 40 and the symbol table offset at byte 44.
Bytes header_bytes(const Header& h, int16_t section_count, uint32_t directory_offset,
                   uint32_t symbol_table_offset) {
    Bytes out;
    put_u16(out, h.signature);
    put_u16(out, h.format_version);
    put_u16(out, h.linker_version);
    put_u8(out, h.byte_6);
    put_u8(out, h.attribute_flags);
    put_field(out, h.module_name, 8);
    put_u16(out, h.version_number);
    put_u16(out, h.link_time);
    put_u16(out, h.link_date);
    put_zeros(out, 2);
    put_u16(out, static_cast<uint16_t>(section_count));
    put_u16(out, h.data_segment_size);
    put_zeros(out, 2);
    put_u16(out, h.init_pointer_count);
    put_zeros(out, 8);
    put_u32(out, directory_offset);
    put_u32(out, symbol_table_offset);
    put_zeros(out, 16);
    return out;
}

// Each section takes 32 bytes: 8 of name, 4 of placement, 2 of length and 18 zeros.
void put_section(Bytes& out, const CodeSection& s) {
    put_field(out, s.name, 8);
    put_u32(out, s.placement);
    put_u16(out, s.length);
    put_zeros(out, 18);
}

void put_directory(Bytes& out, const Directory& d) {
    put_u16(out, d.mark);
    // A count set by the test changes this word alone, and the entries given are still all
    // written.
    put_u16(out, static_cast<uint16_t>(d.count.value_or(static_cast<int16_t>(d.entries.size()))));
    for (const DirectoryEntry& e : d.entries) {
        Bytes entry = entry_bytes(e);
        out.insert(out.end(), entry.begin(), entry.end());
    }
}

// Writes a head of 6 bytes, the words, the records, the bytes after them and the end mark. For the
// example that is 6 + 4 + 55 + 1 + 2 = 68 bytes, so its image ends at 290.
void put_symbol_table(Bytes& out, const SymbolTable& t) {
    put_u16(out, t.mark);
    put_u16(out, static_cast<uint16_t>(t.count.value_or(static_cast<int16_t>(t.symbols.size()))));
    put_u16(out, t.table_words.value_or(static_cast<uint16_t>(t.words.size())));
    for (uint16_t word : t.words) put_u16(out, word);
    for (const Symbol& s : t.symbols) {
        Bytes record = record_bytes(s);
        out.insert(out.end(), record.begin(), record.end());
    }
    out.insert(out.end(), t.after_records.begin(), t.after_records.end());
    if (t.end_mark) put_u16(out, *t.end_mark);
}

}  // namespace

// Seconds are kept in steps of two, so 36 is stored as 18 and 37 reads back as 36. 14:05:36 packs
// to 0x70B2. Nothing is range checked, and a minute above 63 would spill into the hour bits.
uint16_t dos_time(int hours, int minutes, int seconds) {
    return static_cast<uint16_t>((hours << 11) | (minutes << 5) | (seconds / 2));
}

// The year is stored as an offset from 1980 in 7 bits, which reaches 2107. June 21, 1989 packs to
// 0x12D5.
uint16_t dos_date(int year, int month, int day) {
    return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

DirectoryEntry entry(int16_t sect, const std::string& mod_name, uint8_t fl, uint16_t c_len,
                     uint16_t d_len, uint16_t mod_time, uint16_t mod_date, uint16_t ver) {
    DirectoryEntry e;
    e.sect = sect;
    e.mod_name = mod_name;
    e.fl = fl;
    e.c_len = c_len;
    e.d_len = d_len;
    e.mod_time = mod_time;
    e.mod_date = mod_date;
    e.ver = ver;
    return e;
}

Symbol symbol(uint8_t fl, uint8_t iC, uint16_t sect, uint16_t offs, uint16_t ownx,
              const std::string& name, unsigned fillers_before) {
    Symbol s;
    s.fillers_before = fillers_before;
    s.fl = fl;
    s.iC = iC;
    s.sect = sect;
    s.offs = offs;
    s.ownx = ownx;
    s.name = name;
    return s;
}

// The stored order differs from the parameters of entry: the version word comes before time and
// date. The name field is 9 bytes wide, not 8 as in the header, which puts fl at byte 11.
Bytes entry_bytes(const DirectoryEntry& e) {
    Bytes out;
    put_u16(out, static_cast<uint16_t>(e.sect));
    put_field(out, e.mod_name, 9);
    put_u8(out, e.fl);
    put_zeros(out, 2);
    put_u16(out, e.c_len);
    put_zeros(out, 2);
    put_u16(out, e.d_len);
    put_u16(out, e.ver);
    put_u16(out, e.mod_time);
    put_u16(out, e.mod_date);
    put_zeros(out, 4);
    return out;
}

// A record is 9 bytes plus the name, after any fillers, so MAIN takes 13 bytes. A name length set
// by the test changes the length byte but not how many name bytes follow.
Bytes record_bytes(const Symbol& s) {
    Bytes out;
    put_zeros(out, s.fillers_before);
    put_u8(out, s.name_length.value_or(static_cast<uint8_t>(s.name.size())));
    put_u8(out, s.iC);
    put_u16(out, s.ownx);
    put_u16(out, s.sect);
    put_u16(out, s.offs);
    put_u8(out, s.fl);
    for (char c : s.name) put_u8(out, static_cast<unsigned char>(c));
    return out;
}

bool write_module(const std::string& path, const Module& module) {
    Bytes bytes = build(module);
    // Binary mode keeps systems that translate line ends from altering 0x0A bytes in the image.
    FILE* f = fopen(path.c_str(), "wb");
    bool ok = f != nullptr && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk no sooner than the close, so a failed close counts as a
    // failed write.
    if (f != nullptr && fclose(f) != 0) ok = false;
    if (!ok) perror(path.c_str());
    return ok;
}

// The body is built before the header, because the header needs offsets that are known once the
// earlier parts have their size. The 64 added to each is the header's own length, and a missing
// part keeps offset 0.
Bytes build(const Module& module, Layout* layout) {
    Bytes body;
    for (const CodeSection& s : module.sections) put_section(body, s);
    size_t directory_at = 0;
    if (module.directory) {
        directory_at = 64 + body.size();
        put_directory(body, *module.directory);
    }
    size_t symbols_at = 0;
    if (module.symbols) {
        symbols_at = 64 + body.size();
        put_symbol_table(body, *module.symbols);
    }
    const Header& h = module.header;
    Bytes out =
        header_bytes(h, h.code_section_count.value_or(static_cast<int16_t>(module.sections.size())),
                     h.directory_offset.value_or(static_cast<uint32_t>(directory_at)),
                     h.symbol_table_offset.value_or(static_cast<uint32_t>(symbols_at)));
    out.insert(out.end(), body.begin(), body.end());
    // The layout reports where the parts really lie, even when the test made the header say
    // otherwise.
    if (layout) *layout = Layout{directory_at, symbols_at, out.size()};
    return out;
}

}  // namespace fixture
