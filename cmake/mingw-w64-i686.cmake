# Cross-compiles for 32-bit Windows with Debian's mingw-w64
# (g++-mingw-w64-i686-posix): cmake -DCMAKE_TOOLCHAIN_FILE=this-file.
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
