# Build for i386 with Debian's cross compiler and the i386 packages of a
# multiarch system (dpkg --add-architecture i386; g++-i686-linux-gnu
# libgtest-dev:i386).  An x86-64 kernel runs the result as it is, so no
# emulator is named:
#
#   cmake -S . -B build-i386 -DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
