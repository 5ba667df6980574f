// lmreport: prints the report of a load module. See run.h.
#include <cstdio>

#include "run.h"

int main(int argc, char** argv) {
    return lmreport_run(argc, argv, stdout, stderr);
}
