// Sine and cosine of a float at 333 bits, the reference of the tests:
// thousands of times slower than sinecosine, and sharing no code with it.
#pragma once

#include "analysis/multiprecision.h"

// 333 bits: enough for sine and cosine of any float, the reduction of an
// argument near 2^128 by multiples of pi included, to be exact far beyond
// single precision.
using precise =
	boost::multiprecision::number<boost::multiprecision::backends::cpp_bin_float<
					      333, boost::multiprecision::backends::digit_base_2>,
				      boost::multiprecision::et_off>;

// The floats nearest to sin x and cos x; NaN for an infinite or NaN x.
float precisesine(float x);
float precisecosine(float x);
