# Cross-builds both programs as real-mode MS-DOS .COM files with clang and
# ld.lld (Debian packages clang, lld, llvm), and runs what the build tests in
# DOSBox (Debian package dosbox):
#   cmake -S . -B build-dos -DCMAKE_TOOLCHAIN_FILE=cmake/dos-i386-com.cmake
# The code is 386 code in a 16-bit segment (-m16); the DOS runtime in dos/
# stands in for the C library.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(LMREPORT_DOS ON)

find_program(DOS_CLANG NAMES clang++ clang++-14 REQUIRED)
find_program(DOS_OBJCOPY NAMES llvm-objcopy llvm-objcopy-14 REQUIRED)
set(CMAKE_CXX_COMPILER ${DOS_CLANG})
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# i386, not clang's default i686: DOSBox hangs on i686's CMOV.
set(CMAKE_CXX_FLAGS_INIT "-m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-pie -fno-stack-protector -fno-threadsafe-statics -fno-use-cxa-atexit -fno-asynchronous-unwind-tables -ffunction-sections -fdata-sections -nostdlibinc -nostdinc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib -static -fuse-ld=lld -Wl,--gc-sections -Wno-unused-command-line-argument")

# The tests run in DOSBox and in DOSBox-X under Node (tests/dos/dosbox-x.js),
# each emulator's when it is found.
find_program(DOSBOX_PROGRAM NAMES dosbox)
find_program(NODE_PROGRAM NAMES node nodejs)
if(DOSBOX_PROGRAM OR NODE_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/dos/run.sh)
endif()
