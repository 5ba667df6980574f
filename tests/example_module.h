// The example load module shipped in examples/: the header and code sections
// of the documented example, with a small directory and symbol table.
#ifndef TESTS_EXAMPLE_MODULE_H
#define TESTS_EXAMPLE_MODULE_H

#include "fixture_writer.h"

fixture::Module example_module();

#endif
