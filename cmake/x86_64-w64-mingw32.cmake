# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler, the
# variant with POSIX threads (g++-mingw-w64-x86-64-posix), linked
# statically so that deriv.exe needs no DLL beside it.  The tests run
# under Wine (wine64), in a Wine prefix of the build's own, which the
# end-to-end scripts are handed too.  GoogleTest for Windows is built
# from Debian's googletest sources into a prefix named by
# CMAKE_PREFIX_PATH:
#
#   bash cmake/googletest.sh cmake/x86_64-w64-mingw32.cmake /tmp/gtest-mingw
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
#     -DCMAKE_PREFIX_PATH=/tmp/gtest-mingw
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Libraries and headers for Windows only: the MinGW-w64 tree, and the
# prefixes given for this build, never the host's own.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and the threads library linked in: only the
# DLLs that Windows itself ships are left to load.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# The tests run under Wine, in a prefix of the build's own (cmake/wine.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR sh ${CMAKE_CURRENT_LIST_DIR}/wine.sh ${CMAKE_BINARY_DIR}/wineprefix)
