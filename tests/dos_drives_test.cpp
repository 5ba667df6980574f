// diskroom's DOS drive queries over a double of the DOS calls: free space
// from FAT32's 7303h, beyond 2 GiB and beyond 32 bits, with 36h where 7303h
// is not answered, the current directory in the dot rule's form and with its
// drive, and what the whole run prints from them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "diskroom_in_process.h"
#include "dos.h"

namespace {

// The figures the scripted DOS gives.
struct Disk {
    bool extended = true;  // whether 7303h is answered
    uint32_t sectors_per_cluster = 8;
    uint32_t bytes_per_sector = 512;
    uint32_t available_clusters = 0;
    uint16_t classic_available = 0;  // what 36h gives
    uint16_t classic_spc = 0;
    uint16_t classic_bps = 0;
    std::string directory;  // what 47h gives
};

Disk disk;

void put_u32(unsigned char* p, uint32_t value) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

void scripted_dos(DosRegisters* r) {
    switch (r->ax >> 8) {
        case 0x47:  // the current directory
            memcpy(dos_double::buffer(r->si), disk.directory.c_str(), disk.directory.size() + 1);
            r->carry = false;
            break;
        case 0x73: {
            if (!disk.extended) {
                r->ax = 0x7300;  // AL 0: not answered
                r->carry = true;
                break;
            }
            unsigned char* answer = dos_double::buffer(r->di);
            put_u32(answer + 0x04, disk.sectors_per_cluster);
            put_u32(answer + 0x08, disk.bytes_per_sector);
            put_u32(answer + 0x0C, disk.available_clusters);
            r->ax = 0x7301;
            r->carry = false;
            break;
        }
        case 0x36:
            r->ax = disk.classic_spc;
            r->bx = disk.classic_available;
            r->cx = disk.classic_bps;
            break;
        case 0x19:
            r->ax = 2;  // drive C is current
            break;
        default:
            r->carry = true;
    }
}

Outcome run_diskroom(const std::vector<std::string>& args) {
    dos_double::answer_with(scripted_dos);
    return run_queries(platform_drive_queries(""), args);
}

TEST(DosDrives, FreeSpaceBeyondTwoGibibytesComesFromTheFat32Call) {
    struct Case {
        uint32_t spc, bps, available;
        const char* bytes;
    };
    const Case cases[] = {
        {8, 512, 1000000, "4096000000"},              // beyond 2^31 and 2^32 bytes
        {64, 4096, 0xFFFFFFFFu, "1125899906580480"},  // beyond 32 bits in every factor's product
        {1, 512, 97199, "49765888"},                  // a small FAT32 volume, exact
    };
    for (const Case& c : cases) {
        disk = Disk();
        disk.sectors_per_cluster = c.spc;
        disk.bytes_per_sector = c.bps;
        disk.available_clusters = c.available;
        disk.classic_available = 1;  // 36h would say otherwise
        disk.classic_spc = 1;
        disk.classic_bps = 512;
        Outcome r = run_diskroom({"C", "4095999999"});
        EXPECT_EQ(r.out,
                  std::string(" Total disk space available on drive C: ") + c.bytes + " bytes.\n");
        EXPECT_EQ(r.status, std::stoull(c.bytes) > 4095999999ull ? 0 : 2) << c.bytes;
    }
}

TEST(DosDrives, WithoutTheFat32CallTheClassicCallCounts) {
    disk = Disk();
    disk.extended = false;
    disk.classic_available = 48576;
    disk.classic_spc = 2;
    disk.classic_bps = 512;
    Outcome r = run_diskroom({"F", "0"});
    EXPECT_EQ(r.out, " Total disk space available on drive F: 49741824 bytes.\n");
    EXPECT_EQ(r.status, 0);

    disk.classic_spc = 0xFFFF;  // 36h's answer for a drive that does not exist
    disk.classic_available = 0;
    EXPECT_EQ(run_diskroom({"R", "0"}).status, 3);
}

// The current directory as 47h gives it for the dot rule, and with its drive
// and the root's backslash as a DOS user types it; drive 0 is the current
// drive, C here.
TEST(DosDrives, CurrentDirectoryIsGivenWithItsDrive) {
    struct Case {
        unsigned drive;
        const char* directory;
        const char* path;
    };
    const Case cases[] = {{3, "", "C:\\"},
                          {6, "TOOLS.OLD\\BIN", "F:\\TOOLS.OLD\\BIN"},
                          {0, "TOOLS.OLD", "C:\\TOOLS.OLD"}};
    for (const Case& c : cases) {
        disk = Disk();
        disk.directory = c.directory;
        dos_double::answer_with(scripted_dos);
        DriveQueries q = platform_drive_queries("");
        char text[kDirectoryCapacity];
        char path[kDirectoryCapacity];
        ASSERT_TRUE(q.current_directory(q.context, c.drive, nullptr, text, path, sizeof text));
        EXPECT_EQ(std::string(text), c.directory);
        EXPECT_EQ(std::string(path), c.path);
    }
    disk = Disk();
    disk.directory = "TOOLS.OLD";
    Outcome r = run_diskroom({"--json", ".", "0"});
    EXPECT_NE(r.out.find("\n  \"current_directory\": \"C:\\\\TOOLS.OLD\",\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.status, 1);
}

}  // namespace
