# Cross build for ppc64el (IBM's double-double long double, so the
# software arithmetic) with Debian's cross compiler and the ppc64el
# packages of a multiarch system (dpkg --add-architecture ppc64el;
# g++-powerpc64le-linux-gnu qemu-user libgtest-dev:ppc64el).  The build
# machine's Boost headers are taken: libboost-dev:ppc64el would bring
# Debian's libc6:ppc64el, whose /lib/powerpc64le-linux-gnu qemu-ppc64le
# takes beside the cross compiler's loader, and every program then
# aborts at its start.  The tests run under qemu-ppc64le:
#
#   cmake -S . -B build-ppc64el -DCMAKE_TOOLCHAIN_FILE=cmake/powerpc64le-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CMAKE_CXX_COMPILER powerpc64le-linux-gnu-g++)
set(CMAKE_C_COMPILER powerpc64le-linux-gnu-gcc)
set(CMAKE_LIBRARY_ARCHITECTURE powerpc64le-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-ppc64le -L /usr/powerpc64le-linux-gnu)
