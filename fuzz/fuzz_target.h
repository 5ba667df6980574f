// One fuzz input through one fuzz target. Each target's source defines it
// (the report over the in-memory platform, or the read-ahead over fake
// system files); the libFuzzer and replay entry points call it.
#ifndef FUZZ_FUZZ_TARGET_H
#define FUZZ_FUZZ_TARGET_H

#include <cstddef>
#include <cstdint>

// Aborts when the target finds a fault.
void fuzz_input(const uint8_t* data, size_t size);

#endif
