// The forward-difference analysis: the grid, sine and cosine, the
// differences and the largest error, natively or in software.
#include "analysis/analysis.h"

#include <cfloat>
#include <limits>

#include "analysis/formulas.h"
#include "analysis/software.h"

/*
 * Every value is stored in single precision, but each formula is
 * evaluated with a 64-bit significand, rounding to nearest even, and
 * rounded once more, to single precision, when its result is stored.  So
 * i*h is exact before xinf is added, and the difference of two
 * neighbouring samples loses nothing.  Where long double is the x87
 * extended format that is the machine's own arithmetic; elsewhere (a
 * 113-bit long double on arm64, riscv64 and s390x, a pair of doubles on
 * ppc64el) it is a software type of the same format (software.cc),
 * which gives the same bits.  Each formula is written once, for either
 * type (formulas.h).
 *
 * Sine and cosine of a stored abscissa are the floats nearest to them, on
 * every machine and in either arithmetic, from the program's own code
 * (sincos.cc), not the platform's: the single-precision library functions
 * may miss that float by one unit, and a miss of one unit in fx, divided
 * by a small step, shows plainly in dnum and err.
 */
static_assert(std::numeric_limits<float>::is_iec559);

// The machine's own arithmetic, where long double is the x87 format and
// the build does not ask for the software one.
#if LDBL_MANT_DIG == 64 && !defined(DERIV_SOFTWARE)
#define NATIVE 1
#else
#define NATIVE 0
#endif

const bool nativearithmetic = NATIVE;

result analyse(int32_t ncamp, float xinf, float xsup, table& t)
{
#if NATIVE
	return analysewith<long double>(ncamp, xinf, xsup, t);
#else
	return analysesoftware(ncamp, xinf, xsup, t);
#endif
}
