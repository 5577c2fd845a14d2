// Boost.Multiprecision's binary floating-point types, for the analysis
// and for sine and cosine, without the standard streams' start-up.
#pragma once

/*
 * Boost's cpp_int includes <iostream>, and with libstdc++ before GCC 13
 * every file that includes it makes the program build the standard
 * streams and their locale before main: 100,000 instructions on every
 * run, for streams the program never uses.  Its declarations are those
 * of <istream> and <ostream>, included here; the guard of <iostream>
 * then keeps out the rest.
 */
#include <istream>
#include <ostream>
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_IOSTREAM)
// NOLINTNEXTLINE(bugprone-reserved-identifier): that guard, on purpose
#define _GLIBCXX_IOSTREAM 1
#endif

#include <boost/multiprecision/cpp_bin_float.hpp>
