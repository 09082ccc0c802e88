# What the mingw-w64 toolchain files share; each sets CMAKE_SYSTEM_PROCESSOR
# (x86_64 or i686) and then includes this file.
# The posix thread model is the one whose libstdc++ has std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(SKINLOFT_MINGW_TRIPLET ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
set(CMAKE_C_COMPILER ${SKINLOFT_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SKINLOFT_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${SKINLOFT_MINGW_TRIPLET}-windres)

# Libraries and packages come from the Windows tree only, programs from
# the build machine.
# A wxWidgets built for the target (scripts/build-wxmsw.sh) is found there
# too, given as -DSKINLOFT_WXMSW_PREFIX=<its prefix>, and so are libspng and
# libimagequant (scripts/build-imagelibs-mingw.sh), given as
# -DSKINLOFT_IMAGELIBS_PREFIX=<its prefix>.
set(CMAKE_FIND_ROOT_PATH /usr/${SKINLOFT_MINGW_TRIPLET} ${SKINLOFT_WXMSW_PREFIX} ${SKINLOFT_IMAGELIBS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthreads are linked in, so the programs
# run without DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
