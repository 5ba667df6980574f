// Writes the hostile modules of the page's tests into the folder given, each
// built from the example's field values with one thing changed, and the
// largest module the format allows:
//   BADHEAD.LM   the header's mark is not "PG"
//   BADDIR.LM    the directory's mark is not 0xBBBB
//   BADSYM.LM    the symbol table's mark is not 0xCCCC
//   BADEND.LM    the end mark is not 0xEEEE
//   NAME31.LM    a symbol name of 31 characters, the longest there is
//   NAME32.LM    a symbol name of 32 characters, one too long
//   FLAGS.LM     every attribute flag set
//   BIDI.LM      a symbol named E2 80 AE "evil" E2 80 8B: a right-to-left
//                override and a zero width space, as UTF-8
//   CLAIMS.LM    a header claiming 32,767 code sections in a file of 64
//                bytes
//   LARGEST.LM   32,767 code sections, directory entries and symbols
// Every truncation of the example is cut by the tests themselves.
#include <cstdio>
#include <string>

#include "example_module.h"
#include "fixture_writer.h"

using namespace fixture;

namespace {

constexpr int kMost = 32767;  // the largest signed 16-bit count

Module with_symbol_name(const std::string& name) {
    Module m = example_module();
    m.symbols->symbols.push_back(symbol(0x00, 0x01, 0x0002, 0x0020, 0x0003, name));
    return m;
}

Module largest() {
    Module m = example_module();
    m.sections.clear();
    m.directory->entries.clear();
    m.symbols->symbols.clear();
    for (int i = 0; i < kMost; i++) {
        m.sections.push_back({"SECT" + std::to_string(i % 10000), (i % 3 == 0) ? 0x80000000u : 0u,
                              static_cast<uint16_t>((i * 37) % 65536)});
        m.directory->entries.push_back(
            entry(static_cast<int16_t>(i % 5 + 1), "MOD" + std::to_string(kMost - i), 0x01, 1024,
                  static_cast<uint16_t>(i), dos_time(12, 30), dos_date(1990, 1, 2), 0x0411));
        std::string name = "SYMBOL_" + std::to_string((i * 7919) % kMost);
        m.symbols->symbols.push_back(
            symbol(static_cast<uint8_t>(i & 1), 0x02, 3, static_cast<uint16_t>(i), 4, name));
    }
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_page_fixtures FOLDER\n");
        return 2;
    }
    std::string folder = std::string(argv[1]) + "/";

    Module bad_head = example_module();
    bad_head.header.signature = 0x5850;  // "PX"
    Module bad_dir = example_module();
    bad_dir.directory->mark = 0xBBBA;
    Module bad_sym = example_module();
    bad_sym.symbols->mark = 0xCCCD;
    Module bad_end = example_module();
    bad_end.symbols->end_mark = 0xEEEF;
    Module flags = example_module();
    flags.header.attribute_flags = 0xFF;
    Module claims = example_module();
    claims.sections.clear();
    claims.directory.reset();
    claims.symbols.reset();
    claims.header.code_section_count = kMost;

    bool ok = write_module(folder + "BADHEAD.LM", bad_head) &&
              write_module(folder + "BADDIR.LM", bad_dir) &&
              write_module(folder + "BADSYM.LM", bad_sym) &&
              write_module(folder + "BADEND.LM", bad_end) &&
              write_module(folder + "NAME31.LM", with_symbol_name(std::string(31, 'N'))) &&
              write_module(folder + "NAME32.LM", with_symbol_name(std::string(32, 'M'))) &&
              write_module(folder + "FLAGS.LM", flags) &&
              write_module(folder + "BIDI.LM", with_symbol_name("\xE2\x80\xAE"
                                                                "evil"
                                                                "\xE2\x80\x8B")) &&
              write_module(folder + "CLAIMS.LM", claims) &&
              write_module(folder + "LARGEST.LM", largest());
    return ok ? 0 : 1;
}
