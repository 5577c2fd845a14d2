# Cross build for arm64 with Debian's cross compiler and the arm64
# packages of a multiarch system (dpkg --add-architecture arm64;
# g++-aarch64-linux-gnu qemu-user libgtest-dev:arm64).  The tests run
# under qemu-aarch64, which the end-to-end scripts are handed too:
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
