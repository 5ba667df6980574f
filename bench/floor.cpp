// The floors lmreport is measured against. Each writes BYTES bytes (the size
// of the report it stands beside) from a 64 KiB block prepared in memory, in
// 64 KiB writes, and differs in how it reads the load module:
//   design: its reads and seeks as the report makes them, each one system
//           call of its own (one per table entry, one per filler byte);
//   memory: the whole file through one 64 KiB window, the least a reader of
//           it can do.
// No formatting, no buffering: the report's bytes are already in memory.
//   floor design|memory MODULE BYTES
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

uint16_t u16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t u32(const unsigned char* p) {
    return u16(p) | (static_cast<uint32_t>(u16(p + 2)) << 16);
}

// The reads of the header, the code sections and both listings.
bool read_module(int fd) {
    unsigned char header[64];
    if (lseek(fd, 0, SEEK_SET) != 0 || read(fd, header, 64) != 64) return false;
    int sections = static_cast<int16_t>(u16(header + 0x18));
    for (int i = 0; i < sections; i++) {
        unsigned char entry[32];
        if (lseek(fd, 0x40 + 32L * i, SEEK_SET) < 0 || read(fd, entry, 32) != 32) return false;
    }
    unsigned char buffer[64];
    if (uint32_t at = u32(header + 0x28)) {
        if (lseek(fd, at, SEEK_SET) < 0 || read(fd, buffer, 4) != 4) return false;
        int count = static_cast<int16_t>(u16(buffer + 2));
        for (int i = 0; i < count; i++)
            if (read(fd, buffer, 30) != 30) return false;
    }
    if (uint32_t at = u32(header + 0x2C)) {
        if (lseek(fd, at, SEEK_SET) < 0 || read(fd, buffer, 6) != 6) return false;
        int count = static_cast<int16_t>(u16(buffer + 2));
        if (lseek(fd, 2L * u16(buffer + 4), SEEK_CUR) < 0) return false;
        unsigned char length = 0;
        if (read(fd, &length, 1) != 1) return false;
        for (int i = 0; i < count; i++) {
            while (length == 0)
                if (read(fd, &length, 1) != 1) return false;
            if (length > 31) return false;
            ssize_t want = length + 9;
            if (read(fd, buffer + 1, static_cast<size_t>(want)) != want) return false;
            length = buffer[want];
        }
        if (read(fd, buffer, 2) != 2) return false;
    }
    return true;
}

bool read_whole(int fd) {
    static char block[1 << 16];
    for (;;) {
        ssize_t got = read(fd, block, sizeof block);
        if (got < 0) return false;
        if (got == 0) return true;
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool design = argc == 4 && strcmp(argv[1], "design") == 0;
    if (argc != 4 || (!design && strcmp(argv[1], "memory") != 0)) {
        fprintf(stderr, "usage: floor design|memory MODULE BYTES\n");
        return 2;
    }
    long size = atol(argv[3]);
    static char block[65536];
    memset(block, ' ', sizeof block);

    int fd = open(argv[2], O_RDONLY);
    if (fd < 0 || !(design ? read_module(fd) : read_whole(fd))) return 1;
    for (long done = 0; done < size;) {
        long n = size - done < 65536 ? size - done : 65536;
        ssize_t put = write(1, block, static_cast<size_t>(n));
        if (put <= 0) return 1;
        done += put;
    }
    return 0;
}
