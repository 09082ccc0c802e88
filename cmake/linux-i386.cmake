# Builds for 32-bit x86 Linux on a 64-bit Debian 12 machine:
# cmake -DCMAKE_TOOLCHAIN_FILE=this-file (scripts/test-i386.sh does).
#
# The compiler is the machine's own g++ with -m32 (g++-multilib): the very
# GCC that makes the native build, not the separate build of it that the
# i686-linux-gnu cross compiler is, so the two builds differ only in what
# -m32 changes. The libraries are Debian's own i386 builds, installed beside
# the amd64 ones through multiarch (libspng-dev:i386, libimagequant-dev:i386,
# zlib1g-dev:i386, libgtest-dev:i386): nothing is built from source, and
# the amd64 development packages stay as they are.
#
# A 64-bit kernel need not run 32-bit programs (it may be built or booted
# without): the tests, their discovery and the programs they start run
# through qemu-i386 (user-mode emulation), the emulator. -L / takes the
# 32-bit loader and libraries from this machine's own tree.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-i386 -L /)
