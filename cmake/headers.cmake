# The two header-only libraries, as the targets Boost::headers and
# FastFloat::fast_float.
#
# A build for Linux finds the target's own Debian packages through their
# CMake configurations: libboost-dev of that architecture (its
# configuration lies in /usr/lib/<triplet>/cmake), and libfast-float-dev,
# which is Multi-Arch: foreign and so serves every architecture once
# installed.  Debian's compilers for every Linux architecture share
# /usr/include, where both packages put their headers.
#
# A build for another system (Windows), for a Linux architecture whose
# packages are missing (riscv64 has none in Debian 12), or with
# -DDERIV_HOST_HEADERS=ON takes the build machine's headers instead: both
# libraries are the same for every target.  They are reached through a
# folder in the build tree that holds only them, never the whole of the
# build machine's include folder, whose C library is not the target's.
option(DERIV_HOST_HEADERS "Take the build machine's Boost and fast_float headers" OFF)
set(DERIV_HOST_INCLUDEDIR /usr/include
    CACHE PATH "The build machine's folder that holds boost/ and fast_float/")

if(CMAKE_SYSTEM_NAME STREQUAL Linux AND NOT DERIV_HOST_HEADERS)
  find_package(Boost 1.74 CONFIG QUIET)
  find_package(FastFloat 3 CONFIG QUIET)
endif()

set(hostheaders ${CMAKE_BINARY_DIR}/hostheaders)
foreach(lib Boost::headers FastFloat::fast_float)
  if(TARGET ${lib})
    continue()
  endif()
  if(lib STREQUAL Boost::headers)
    set(folder boost)
    set(package libboost-dev)
  else()
    set(folder fast_float)
    set(package libfast-float-dev)
  endif()
  if(NOT CMAKE_CROSSCOMPILING AND NOT DERIV_HOST_HEADERS)
    message(FATAL_ERROR "${lib} not found: install ${package}")
  endif()
  if(NOT IS_DIRECTORY ${DERIV_HOST_INCLUDEDIR}/${folder})
    message(FATAL_ERROR "${DERIV_HOST_INCLUDEDIR}/${folder} not found: install ${package}")
  endif()
  file(MAKE_DIRECTORY ${hostheaders})
  file(CREATE_LINK ${DERIV_HOST_INCLUDEDIR}/${folder} ${hostheaders}/${folder} SYMBOLIC)
  add_library(${lib} INTERFACE IMPORTED)
  set_target_properties(${lib} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${hostheaders})
  message(STATUS "${lib}: the build machine's ${folder}/, through ${hostheaders}")
endforeach()

# Boost 1.74's container_hash, which Multiprecision includes, derives from
# std::unary_function; libc++ 19 has removed it from C++17 on, and brings
# it back by a macro of its own.  Set only where the headers need it.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_LIBRARIES Boost::headers)
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles("#include <boost/container_hash/hash.hpp>
int main() { return 0; }" DERIV_BOOST_HASH_COMPILES)
if(NOT DERIV_BOOST_HASH_COMPILES)
  set(CMAKE_REQUIRED_DEFINITIONS -D_LIBCPP_ENABLE_CXX17_REMOVED_UNARY_BINARY_FUNCTION)
  check_cxx_source_compiles("#include <boost/container_hash/hash.hpp>
int main() { return 0; }" DERIV_BOOST_HASH_NEEDS_UNARY_FUNCTION)
  if(NOT DERIV_BOOST_HASH_NEEDS_UNARY_FUNCTION)
    message(FATAL_ERROR "Boost's headers do not compile with this compiler")
  endif()
  set_property(TARGET Boost::headers APPEND PROPERTY
               INTERFACE_COMPILE_DEFINITIONS _LIBCPP_ENABLE_CXX17_REMOVED_UNARY_BINARY_FUNCTION)
endif()
unset(CMAKE_REQUIRED_LIBRARIES)
unset(CMAKE_REQUIRED_DEFINITIONS)
unset(CMAKE_REQUIRED_QUIET)
