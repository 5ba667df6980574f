// 64-bit division, remainder and shifts. The compiler calls these for 64-bit
// operands; the system's builtins are 32-bit code and cannot run in a 16-bit
// segment. Written over 32-bit halves so that none of them calls another.
#include <cstdint>

namespace {

struct Halves {
    uint32_t low, high;
};

Halves split(uint64_t v) {
    Halves h;
    __builtin_memcpy(&h, &v, sizeof h);
    return h;
}

uint64_t join(uint32_t low, uint32_t high) {
    Halves h = {low, high};
    uint64_t v;
    __builtin_memcpy(&v, &h, sizeof v);
    return v;
}

uint64_t shift_left(uint64_t v, unsigned n) {
    Halves h = split(v);
    n &= 63;
    if (n == 0) return v;
    if (n >= 32) return join(0, h.low << (n - 32));
    return join(h.low << n, (h.high << n) | (h.low >> (32 - n)));
}

uint64_t shift_right(uint64_t v, unsigned n) {
    Halves h = split(v);
    n &= 63;
    if (n == 0) return v;
    if (n >= 32) return join(h.high >> (n - 32), 0);
    return join((h.low >> n) | (h.high << (32 - n)), h.high >> n);
}

bool below(uint64_t a, uint64_t b) {
    Halves x = split(a), y = split(b);
    return x.high < y.high || (x.high == y.high && x.low < y.low);
}

uint64_t subtract(uint64_t a, uint64_t b) {
    Halves x = split(a), y = split(b);
    uint32_t low = x.low - y.low;
    return join(low, x.high - y.high - (x.low < y.low ? 1u : 0u));
}

// Shift and subtract, one quotient bit at a time.
uint64_t divide(uint64_t n, uint64_t d, uint64_t* remainder) {
    uint64_t q = 0, r = 0;
    for (int i = 63; i >= 0; i--) {
        r = shift_left(r, 1) | (shift_right(n, static_cast<unsigned>(i)) & 1);
        if (!below(r, d)) {
            r = subtract(r, d);
            q |= shift_left(1, static_cast<unsigned>(i));
        }
    }
    *remainder = r;
    return q;
}

uint64_t magnitude(int64_t v) {
    return v < 0 ? subtract(0, static_cast<uint64_t>(v)) : static_cast<uint64_t>(v);
}

}  // namespace

// The compiler calls these with the C convention (the caller pops), whatever
// the default the build gives the program's own functions.
#define RUNTIME_CALL __attribute__((cdecl))

extern "C" {

RUNTIME_CALL uint64_t __udivdi3(uint64_t n, uint64_t d) {
    uint64_t r;
    return divide(n, d, &r);
}

RUNTIME_CALL uint64_t __umoddi3(uint64_t n, uint64_t d) {
    uint64_t r;
    divide(n, d, &r);
    return r;
}

RUNTIME_CALL int64_t __divdi3(int64_t n, int64_t d) {
    uint64_t r;
    uint64_t q = divide(magnitude(n), magnitude(d), &r);
    return static_cast<int64_t>((n < 0) != (d < 0) ? subtract(0, q) : q);
}

RUNTIME_CALL int64_t __moddi3(int64_t n, int64_t d) {
    uint64_t r;
    divide(magnitude(n), magnitude(d), &r);
    return static_cast<int64_t>(n < 0 ? subtract(0, r) : r);
}

RUNTIME_CALL uint64_t __ashldi3(uint64_t v, int n) {
    return shift_left(v, static_cast<unsigned>(n));
}

RUNTIME_CALL uint64_t __lshrdi3(uint64_t v, int n) {
    return shift_right(v, static_cast<unsigned>(n));
}

RUNTIME_CALL int64_t __ashrdi3(int64_t v, int n) {
    unsigned s = static_cast<unsigned>(n) & 63;
    uint64_t shifted = shift_right(static_cast<uint64_t>(v), s);
    if (v < 0 && s != 0) shifted |= ~shift_right(~uint64_t{0}, s);
    return static_cast<int64_t>(shifted);
}
}
