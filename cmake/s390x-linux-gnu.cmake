# Cross build for s390x (big-endian; a 113-bit long double, so the
# software arithmetic) with Debian's cross compiler and the s390x packages
# of a multiarch system (dpkg --add-architecture s390x;
# g++-s390x-linux-gnu qemu-user libgtest-dev:s390x).  Where
# libboost-dev:s390x cannot be installed the build machine's Boost headers
# are taken.  The tests run under qemu-s390x:
#
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L /usr/s390x-linux-gnu)
