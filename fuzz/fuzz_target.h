// One fuzz input through the whole report, in-process: the input bytes as the
// load module, with both listings asked for, once untagged and once tagged.
#ifndef FUZZ_FUZZ_TARGET_H
#define FUZZ_FUZZ_TARGET_H

#include <cstddef>
#include <cstdint>

// Aborts when a run ends with a status that no step can give.
void report_fuzz_input(const uint8_t* data, size_t size);

#endif
