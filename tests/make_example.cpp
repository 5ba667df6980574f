// Writes the example load module to the path given.
#include <cstdio>

#include "example_module.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_example FILE\n");
        return 2;
    }
    return fixture::write_module(argv[1], example_module()) ? 0 : 1;
}
