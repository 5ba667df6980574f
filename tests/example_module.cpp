// The example load module.
#include "example_module.h"

using namespace fixture;

// Builds one module in memory with two code sections, three directory entries and three symbols,
// using values that the expected texts repeat. Offsets and counts stay unset, so the fixture
// writer takes them from the layout. A value changed here needs the same change in the expected
// report, listings and JSON, where for example flags 0x41 appear as 65.
Module example_module() {
    Module m;
    m.header.module_name = "PAYROLL";
    m.header.linker_version = 0x0203;
    m.header.link_time = dos_time(14, 5, 36);
    m.header.link_date = dos_date(1989, 6, 21);
    m.header.format_version = 0x010B;
    m.header.version_number = 3;
    m.header.data_segment_size = 4096;
    m.header.init_pointer_count = 1;
    m.header.attribute_flags = 0x41;
    m.sections = {
        {"MAINSEG", 0x80000000u, 2048},
        {"UTIL", 0x00000000u, 1},
    };
    Directory d;
    d.entries = {
        entry(1, "PAYMAIN", 0x01, 1536, 512, dos_time(13, 58), dos_date(1989, 6, 20), 0x0411),
        entry(1, "TAXCALC", 0x00, 512, 3584, dos_time(9, 12), dos_date(1989, 5, 2), 0x0402),
        entry(2, "UTIL", 0x00, 1, 0, dos_time(8, 0), dos_date(1988, 11, 30), 0),
    };
    m.directory = d;
    SymbolTable t;
    t.words = {0x0001, 0x0002};
    t.symbols = {
        symbol(0x01, 0x02, 0x0001, 0x0000, 0x0004, "MAIN"),
        symbol(0x00, 0x00, 0x0001, 0x02B0, 0x0000, "COMPUTE_TAX"),
        symbol(0x00, 0x00, 0x0002, 0x0010, 0x0000, "FORMAT_CHECK", 1),
    };
    m.symbols = t;
    return m;
}
