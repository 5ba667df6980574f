// The floors lmreport is measured against. Both write the report's bytes,
// taken from a file made beforehand, in 64 KiB blocks; they differ in how they
// read the load module:
//   design: its reads and seeks as the report makes them, each one system
//           call of its own (one per table entry, one per filler byte);
//   io:     the whole file in 1 MiB blocks, the least a reader of it can do.
// No formatting, no buffering.
//   floor design|io MODULE REPORT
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
    static char block[1 << 20];
    for (;;) {
        ssize_t got = read(fd, block, sizeof block);
        if (got < 0) return false;
        if (got == 0) return true;
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool design = argc == 4 && strcmp(argv[1], "design") == 0;
    if (argc != 4 || (!design && strcmp(argv[1], "io") != 0)) {
        fprintf(stderr, "usage: floor design|io MODULE REPORT\n");
        return 2;
    }
    FILE* report = fopen(argv[3], "rb");
    if (!report) return 2;
    fseek(report, 0, SEEK_END);
    long size = ftell(report);
    rewind(report);
    char* bytes = static_cast<char*>(malloc(static_cast<size_t>(size) + 1));
    if (!bytes || fread(bytes, 1, static_cast<size_t>(size), report) != static_cast<size_t>(size))
        return 2;
    fclose(report);

    int fd = open(argv[2], O_RDONLY);
    if (fd < 0 || !(design ? read_module(fd) : read_whole(fd))) return 1;
    for (long done = 0; done < size;) {
        long block = size - done < 65536 ? size - done : 65536;
        ssize_t put = write(1, bytes + done, static_cast<size_t>(block));
        if (put <= 0) return 1;
        done += put;
    }
    return 0;
}
