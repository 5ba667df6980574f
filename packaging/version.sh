#!/bin/sh
# Prints the project's version, as project() in the top CMakeLists.txt sets it:
# the one place it is written, and the one way the packaging scripts read it.
sed -n 's/^project([A-Za-z_]* VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt"
