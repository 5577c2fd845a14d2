// Boost.Multiprecision set up without exceptions: included before Boost
// by every file that uses it, the program's software arithmetic and the
// tests alike.
#pragma once

/*
 * The library is built without exceptions (CMakeLists.txt): Boost is
 * told so here, in every file that includes it, with or without exceptions, so that all of them see
 * the same Boost.  What the arithmetic would throw, none of which a run can meet (a NaN made an
 * integer, a series that does not converge, a shift out of range), ends the program instead, and
 * the exception is never built: building a std::runtime_error, say, is a call into the C++ library.
 * Without exceptions Boost.Math's functions report a domain or a range error through errno, as the
 * C library does (and as Boost.Multiprecision's own do for a NaN or an infinity); the only one that
 * the software types call, the truncation of a float they are given, is never out of range.
 */
#include "analysis/software.h"

#ifndef BOOST_NO_EXCEPTIONS
#define BOOST_NO_EXCEPTIONS 1
#endif
#include <boost/throw_exception.hpp>
#undef BOOST_THROW_EXCEPTION
#define BOOST_THROW_EXCEPTION(exception) arithmeticfault(__FILE__, __LINE__)

#include <boost/multiprecision/cpp_bin_float.hpp>
