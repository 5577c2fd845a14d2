# Cross build for riscv64 (a 113-bit long double, so the software
# arithmetic) with Debian's cross compiler g++-riscv64-linux-gnu and its
# C library.  Debian 12 has no riscv64 packages: the build machine's
# Boost headers are taken (libfast-float-dev serves every architecture),
# and GoogleTest is built from Debian's sources (googletest) with this
# file first.  The tests run under qemu-riscv64 (qemu-user):
#
#   bash cmake/googletest.sh cmake/riscv64-linux-gnu.cmake build-riscv64/gtest
#   cmake -S . -B build-riscv64 -DCMAKE_TOOLCHAIN_FILE=cmake/riscv64-linux-gnu.cmake \
#         -DCMAKE_PREFIX_PATH="$PWD/build-riscv64/gtest"
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CMAKE_CXX_COMPILER riscv64-linux-gnu-g++)
set(CMAKE_C_COMPILER riscv64-linux-gnu-gcc)
set(CMAKE_LIBRARY_ARCHITECTURE riscv64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-riscv64 -L /usr/riscv64-linux-gnu)
