// lmreport: prints the report of a load module. See run.h.
#include "platform.h"
#include "run.h"

int main(int argc, char** argv) {
    platform_prepare_process(&argc, &argv);
    return lmreport_run(argc, argv);
}
