// Writes the example load module to the path given.
#include <cstdio>

#include "example_module.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_example FILE\n");
        return 2;
    }
    fixture::Bytes bytes = fixture::build(example_module());
    FILE* f = fopen(argv[1], "wb");
    if (f == nullptr || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
        fclose(f) != 0) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
