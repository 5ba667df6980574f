// Writes the benchmark's modules into the folder given:
//   tiny.LM     empty directory and symbol table
//   largest.LM  the most the format allows: 32,767 code sections, directory
//               entries and symbols
//   filler.LM   one symbol record behind 100 MiB of zero filler bytes, as a
//               sparse file (the hole reads as zeros and takes no disk)
//   dense.LM    the same with the filler written as zero bytes: no hole, so
//               every byte is read and scanned
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fixture_writer.h"

using namespace fixture;

namespace {

constexpr int kMost = 32767;               // the largest signed 16-bit count
constexpr long kFillerBytes = 100L << 20;  // 100 MiB

bool write_bytes(int fd, const Bytes& bytes) {
    return write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// The module with one symbol, laid out with no filler, then written with the
// filler between the table's head and the record: a hole, or written zeros.
bool write_filler_module(const std::string& path, bool dense) {
    Module m;
    SymbolTable table;
    table.symbols.push_back(symbol(0x01, 0x02, 3, 4, 5, "FAR"));
    m.symbols = table;
    Layout at;
    Bytes bytes = build(m, &at);
    size_t split = at.symbol_table + 6;  // after the head; no word table
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = write_bytes(fd, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(split)));
    if (dense) {
        const Bytes zeros(1 << 20, 0);
        for (long done = 0; ok && done < kFillerBytes; done += 1 << 20) ok = write_bytes(fd, zeros);
    } else {
        ok = ok && lseek(fd, kFillerBytes, SEEK_CUR) > 0;
    }
    ok = ok && write_bytes(fd, Bytes(bytes.begin() + static_cast<long>(split), bytes.end()));
    return close(fd) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_bench_modules FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];

    Module tiny;
    tiny.directory = Directory();
    tiny.symbols = SymbolTable();

    Module largest = tiny;
    for (int i = 0; i < kMost; i++) {
        largest.sections.push_back({"SECTION", 0x80000000u, 512});
        largest.directory->entries.push_back(entry(static_cast<int16_t>(i), "MODULE", 0x01, 1024,
                                                   512, dos_time(12, 30), dos_date(1990, 1, 2),
                                                   0x0411));
        largest.symbols->symbols.push_back(
            symbol(0x01, 0x02, 3, static_cast<uint16_t>(i), 4, std::string(31, 'S')));
    }

    bool ok = write_module(folder + "/tiny.LM", tiny) &&
              write_module(folder + "/largest.LM", largest) &&
              write_filler_module(folder + "/filler.LM", false) &&
              write_filler_module(folder + "/dense.LM", true);
    return ok ? 0 : 1;
}
