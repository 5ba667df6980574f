# Cross-builds lmreport as a WebAssembly command for wasm32-wasi with clang,
# wasm-ld and wasi-libc (Debian packages clang, lld, wasi-libc,
# libclang-rt-14-dev-wasm32, libc++-14-dev-wasm32, libc++abi-14-dev-wasm32),
# and runs what the build tests under Node's WASI (Debian package nodejs):
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake
# The program is lmreport.wasm; diskroom is not built, for WASI has no query
# of a file system's free space.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(LMREPORT_WASI ON)

find_program(WASI_CLANG NAMES clang++ clang++-14 REQUIRED)
set(CMAKE_CXX_COMPILER ${WASI_CLANG})
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_EXECUTABLE_SUFFIX_CXX .wasm)

# Debian's clang finds wasi-libc's headers and libraries for this target by
# itself. wasm-ld drops what no call reaches; the stack is the linker's
# default 64 KiB, which the programs' fixed buffers, all static, leave alone.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -Wl,--gc-sections")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# The tests run the program under Node's WASI through tests/web/wasi_run.sh.
find_program(NODE_PROGRAM NAMES node nodejs)
if(NODE_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/web/wasi_run.sh)
endif()
