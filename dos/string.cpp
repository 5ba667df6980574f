// The string functions the programs call, and the four the compiler emits
// calls to even in a freestanding build.
#include <cstring>

extern "C" {

// The copies, the fill and the length are the processor's string
// instructions (ES is DS in a .COM program), which an emulator runs as one
// instruction each.
void* memcpy(void* to, const void* from, size_t n) {
    void* d = to;
    asm volatile("cld\n\trep movsb" : "+D"(d), "+S"(from), "+c"(n) : : "memory");
    return to;
}

void* memmove(void* to, const void* from, size_t n) {
    auto* d = static_cast<unsigned char*>(to);
    const auto* s = static_cast<const unsigned char*>(from);
    if (d < s) {
        asm volatile("cld\n\trep movsb" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
    } else {
        while (n--) d[n] = s[n];
    }
    return to;
}

void* memset(void* to, int c, size_t n) {
    void* d = to;
    asm volatile("cld\n\trep stosb" : "+D"(d), "+c"(n) : "a"(c) : "memory");
    return to;
}

int memcmp(const void* a, const void* b, size_t n) {
    const auto* p = static_cast<const unsigned char*>(a);
    const auto* q = static_cast<const unsigned char*>(b);
    for (; n--; p++, q++)
        if (*p != *q) return *p - *q;
    return 0;
}

void* memchr(const void* s, int c, size_t n) {
    const auto* p = static_cast<const unsigned char*>(s);
    for (; n--; p++)
        if (*p == static_cast<unsigned char>(c)) return const_cast<unsigned char*>(p);
    return nullptr;
}

size_t strlen(const char* s) {
    const char* end = s;
    size_t most = static_cast<size_t>(-1);
    asm volatile("cld\n\trepne scasb" : "+D"(end), "+c"(most) : "a"(0) : "cc", "memory");
    return static_cast<size_t>(end - s) - 1;
}

char* strcpy(char* to, const char* from) {
    char* d = to;
    while ((*d++ = *from++) != '\0') {
    }
    return to;
}

int strncmp(const char* a, const char* b, size_t n) {
    for (; n != 0; n--, a++, b++) {
        int difference = static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
        if (difference != 0 || *a == '\0') return difference;
    }
    return 0;
}

int strcmp(const char* a, const char* b) {
    return strncmp(a, b, static_cast<size_t>(-1));
}

char* strchr(const char* s, int c) {
    for (;; s++) {
        if (*s == static_cast<char>(c)) return const_cast<char*>(s);
        if (*s == '\0') return nullptr;
    }
}

char* strrchr(const char* s, int c) {
    const char* last = nullptr;
    for (;; s++) {
        if (*s == static_cast<char>(c)) last = s;
        if (*s == '\0') return const_cast<char*>(last);
    }
}
}
